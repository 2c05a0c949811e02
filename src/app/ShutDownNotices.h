#pragma once
// Device notices on their way to discovery, and the window's close. Discovery after a plug-in
// talks to the programmer while the event loop runs, so a close could come in the middle of it:
// it would close the port under the version query and leave the query's failure messages over a
// window that is gone. So a close asked for while discovery runs is asked again once discovery has
// finished; notices that come while the save-first question of a close is up wait for its answer
// (the window may stay, and then they go on); once the window goes, notices are dropped and
// nothing looks for the programmer any more. Notices that come while discovery runs wait their
// turn, so discovery never runs inside itself.

#include "programmer/DeviceNotices.h"

#include <deque>
#include <functional>

class ShutDownNotices {
public:
    using Discovery = std::function<void(const DeviceNotice&)>;
    // `discovery` handles one notice; `closeAgain` asks the window to close once more, later,
    // from the event loop.
    ShutDownNotices(Discovery discovery, std::function<void()> closeAgain);

    // The handler the device notices are given.
    void Take(const DeviceNotice& notice);
    // Runs the window's close steps; `closeSteps` answers whether the window goes. Returns that
    // answer, or false when the close has to wait for discovery.
    bool Close(const std::function<bool()>& closeSteps);

private:
    enum class State { Open, Holding, Shut };
    // Hands the waiting notices to discovery, one at a time, while the window stays open.
    void HandOn();

    Discovery discovery_;
    std::function<void()> closeAgain_;
    State state_ = State::Open;
    bool discovering_ = false;
    bool closeWaiting_ = false;
    std::deque<DeviceNotice> waiting_;
};
