#pragma once
// The window's sync with the company server KAVRO_SYNC names: at start, soon after each archive
// call of the window (a chip operation kept an image or a row), and every few minutes. It runs on
// a thread of its own, not the window's archive thread: a chip operation's archive calls never
// wait behind a sync that waits on the network.

#include "archive/ArchiveSync.h"
#include "archive/ArchiveWorker.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// What the status line says of the sync.
struct SyncStatus {
    enum class State { Synced, Waiting, Unreachable, Stopped };
    State state = State::Waiting;
    qint64 waiting = 0;         // entries of this machine the server does not hold yet
    QDateTime unreachableSince; // State::Unreachable: since the first sync that failed to reach it
    QString failure;            // why the last sync failed, naming the server without its password
};

class BackgroundSync : public QObject {
    Q_OBJECT
public:
    // `language` gives the language of the failures said at each sync.
    BackgroundSync(ArchiveLocation local, ArchiveLocation server, std::function<Language()> language);
    // The sync KAVRO_SYNC asks for; nothing when it is not set.
    static std::unique_ptr<BackgroundSync> FromEnvironment(std::function<Language()> language);

    // Syncs now, then every few minutes.
    void Start();
    // Syncs soon: calls that come close together are one sync.
    void Request();

signals:
    void StatusChanged(const SyncStatus& status);

private:
    void RunNow();
    void Done(const SyncOutcome& outcome);

    ArchiveSync sync_;
    ArchiveWorker worker_;
    QTimer period_;
    QTimer soon_;
    std::function<Language()> language_;
    bool running_ = false;
    bool wantedAgain_ = false; // asked for while one ran
    QDateTime unreachableSince_;
};
