/*
 * Queues device notices and hands them to discovery one at a time. The close has three states:
 * Open hands notices on, Holding keeps them waiting while the close steps run, and Shut drops
 * them. A close that comes during discovery only sets closeWaiting_ and is asked again when
 * discovery returns.
 */
#include "app/ShutDownNotices.h"

#include <utility>

ShutDownNotices::ShutDownNotices(Discovery discovery, std::function<void()> closeAgain)
        : discovery_(std::move(discovery)), closeAgain_(std::move(closeAgain))
{
}

void ShutDownNotices::Take(const DeviceNotice& notice)
{
    if (state_ == State::Shut) return;
    waiting_.push_back(notice);
    HandOn();
}

void ShutDownNotices::HandOn()
{
    if (discovering_) return; // the running discovery hands them on when it has finished
    while (state_ == State::Open && !waiting_.empty()) {
        const DeviceNotice notice = waiting_.front();
        waiting_.pop_front();
        discovering_ = true;
        discovery_(notice);
        discovering_ = false;
        // The deferred close is asked for right after the discovery that held it up, before the
        // next notice is handed on.
        if (std::exchange(closeWaiting_, false)) {
            closeAgain_();
            return; // the close decides what becomes of the notices still waiting
        }
    }
}

bool ShutDownNotices::Close(const std::function<bool()>& closeSteps)
{
    if (state_ == State::Shut) return true;
    if (discovering_) {
        closeWaiting_ = true;
        return false;
    }
    state_ = State::Holding;
    if (closeSteps()) {
        state_ = State::Shut;
        waiting_.clear();
        return true;
    }
    // A refused close reopens and hands on the notices that queued while the close steps ran.
    state_ = State::Open;
    HandOn();
    return false;
}
