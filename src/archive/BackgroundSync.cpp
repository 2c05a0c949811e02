/*
 * Schedules syncs of the local archive with the server: a repeating timer, a single-shot timer
 * that merges close requests, and a flag that lets only one sync run at a time. RunNow posts
 * ArchiveSync::Run to the object's own worker; Done, queued back on this object's thread, turns
 * the outcome into a SyncStatus and starts one more sync if any were asked for meanwhile.
 */
#include "archive/BackgroundSync.h"

namespace {
// Three minutes between periodic syncs.
constexpr int PeriodMs = 3 * 60 * 1000;
// After an archive call: a command's several calls (its backup, its journal rows) make one sync.
constexpr int SoonMs = 2000;
} // namespace

BackgroundSync::BackgroundSync(ArchiveLocation local, ArchiveLocation server, std::function<Language()> language)
        : sync_(std::move(local), std::move(server)), language_(std::move(language))
{
    period_.setInterval(PeriodMs);
    // Request restarts this timer, so a burst of calls each less than two seconds apart ends in
    // one sync two seconds after the last.
    soon_.setInterval(SoonMs);
    soon_.setSingleShot(true);
    connect(&period_, &QTimer::timeout, this, &BackgroundSync::RunNow);
    connect(&soon_, &QTimer::timeout, this, &BackgroundSync::RunNow);
}

std::unique_ptr<BackgroundSync> BackgroundSync::FromEnvironment(std::function<Language()> language)
{
    const auto server = SyncServerFromEnvironment();
    // Without a server named there is no sync object at all.
    if (!server) return nullptr;
    return std::make_unique<BackgroundSync>(SyncedLocalArchive(), *server, std::move(language));
}

void BackgroundSync::Start()
{
    period_.start();
    RunNow();
}

void BackgroundSync::Request() { soon_.start(); }

void BackgroundSync::RunNow()
{
    // Any number of requests during a sync lead to just one more run.
    if (running_) {
        wantedAgain_ = true;
        return;
    }
    running_ = true;
    sync_.setLanguage(language_());
    // Shared by both lambdas: filled on the worker's thread, read in Done after the call ends.
    auto outcome = std::make_shared<SyncOutcome>();
    // The sync makes its own connections on the worker's thread; the worker's archive is not used.
    worker_.Post([this, outcome](ChipArchive&) { *outcome = sync_.Run(); }, [this, outcome] { Done(*outcome); });
}

void BackgroundSync::Done(const SyncOutcome& outcome)
{
    running_ = false;
    SyncStatus status;
    status.waiting = outcome.waiting;
    status.failure = outcome.failureText;
    switch (outcome.failure) {
    case SyncOutcome::Failure::None:
        // Reaching the server again clears the time, so the next outage counts from its own first
        // failure.
        unreachableSince_ = {};
        status.state = outcome.waiting == 0 ? SyncStatus::State::Synced : SyncStatus::State::Waiting;
        break;
    case SyncOutcome::Failure::ServerUnusable:
        // Only the first failure in a run of failures sets the time.
        if (!unreachableSince_.isValid()) unreachableSince_ = QDateTime::currentDateTime();
        status.state = SyncStatus::State::Unreachable;
        status.unreachableSince = unreachableSince_;
        break;
    case SyncOutcome::Failure::LocalUnusable:
    case SyncOutcome::Failure::DamagedImage: status.state = SyncStatus::State::Stopped; break;
    }
    emit StatusChanged(status);
    if (wantedAgain_) {
        wantedAgain_ = false;
        RunNow();
    }
}
