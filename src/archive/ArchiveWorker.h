#pragma once
// The window's archive, worked beside the user-interface thread. A database connection may only
// be used by the thread that opened it, so the worker's thread owns its own ChipArchive, and every
// call of the window goes there, one after another in the order given. A server that stops
// answering then holds up the worker, never the window: a caller that needs the answer waits for
// it in an event loop of its own, so menus, repaints and timers go on meanwhile.

#include "archive/ArchiveRecorder.h"
#include "model/Language.h"

#include <QObject>

#include <atomic>
#include <functional>

class QThread;

class ArchiveWorker : public QObject {
    Q_OBJECT
public:
    using Call = std::function<void(ChipArchive&)>;

    // The archive the environment names, opened on the worker's thread at its first call.
    ArchiveWorker();
    // Every call given is done before the worker goes.
    ~ArchiveWorker() override;
    ArchiveWorker(const ArchiveWorker&) = delete;
    ArchiveWorker& operator=(const ArchiveWorker&) = delete;

    // The language of the failures said by the calls given from now on.
    void setLanguage(Language language) { language_ = language; }
    // Runs `call` on the worker's thread and returns once it is done, this thread's events going on
    // meanwhile; a wait longer than a moment is announced by WaitingChanged.
    void Wait(const Call& call);
    // Runs `call` on the worker's thread and returns at once; `then` runs on this object's thread
    // after it.
    void Post(Call call, std::function<void()> then = {});
    // The worker as a recorder reaches its archive: each call waited for.
    ArchiveAccess Access();

signals:
    // A caller has waited for the archive for a moment (true), or no longer does (false).
    void WaitingChanged(bool waiting);
    // A call given has been done (the archive may hold something new).
    void CallDone();

private:
    class Thread;
    Thread* thread_;
    QObject* inbox_; // lives on the worker's thread: what is posted to it runs there
    std::atomic<Language> language_{Language::English};
    int announcedWaits_ = 0; // the waits said by WaitingChanged that have not ended
};
