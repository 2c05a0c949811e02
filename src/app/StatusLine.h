#pragma once
// The status bar's own line beside the device-change text: what the last command or key did,
// where the next captured key goes while a reader is on, the reader state and a mark while the
// document has unsaved changes. The device-change text keeps the bar's message place.

#include "archive/BackgroundSync.h"
#include "session/Session.h"
#include "model/Language.h"

#include <QObject>
#include <QString>

#include <optional>

class QLabel;
class QMainWindow;
class QStatusBar;

struct StatusFacts {
    ReaderState reader = ReaderState::Off;
    bool modified = false;
    // While a reader is on: the place the next captured key takes, or nothing when none does.
    std::optional<QString> keyTarget;
};

class StatusLine : public QObject {
    Q_OBJECT
public:
    explicit StatusLine(QStatusBar& bar);
    // The window's status bar ("StatusBar1") with its line, made and set on the window.
    static StatusLine& InstallOn(QMainWindow& window);

    // What just happened: a stored or refused key, a chip command's outcome, the report's file.
    void ShowEvent(const QString& text);
    // What the programmer's discovery says (found, lost, no programmer): the bar's own message.
    void ShowDeviceMessage(const QString& text);
    void Show(const StatusFacts& facts, Language language);
    // While a command waits for the session's chip archive: a line saying so.
    void FollowArchiveWaits(Session& session);
    // Syncs the session's archive with the company server the environment names (none: nothing):
    // at once, after each of the window's archive calls and every few minutes, and says here what
    // it last found: synced, entries waiting, or since when the server cannot be reached.
    std::unique_ptr<BackgroundSync> StartSync(Session& session);
    // After a key refused as a duplicate: a link that shows where the copy is, until the next event.
    void OfferToShowDuplicate(Language language);
    bool DuplicateOffered() const;

signals:
    void ShowDuplicateRequested();

private:
    QLabel* AddLabel(QStatusBar& bar, const char* name);
    void ShowSync(Language language);

    QLabel* event_;
    QLabel* keyTarget_;
    QLabel* reader_;
    QLabel* modified_;
    QLabel* duplicateOffer_;
    QLabel* archiveWait_;
    QLabel* sync_;
    std::optional<SyncStatus> syncStatus_; // none while no sync was asked for or none has ended
};
