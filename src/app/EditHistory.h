#pragma once
// Undo and redo in the window. Every key and mouse input of the window may have edited the record,
// so each one has the session's edit steps compare it (coalesced, once the input is handled); the
// Undo and Redo actions follow whether there is a step to take, and a restored record is shown:
// its type's page filled again, with the changed place selected.

#include <QObject>

#include <functional>

class EditSteps;
class PageLookup;
class QAction;
class QWidget;
class Session;
struct ChangedRange;

struct EditHistoryHost {
    Session& session;
    const PageLookup& pages;
    QAction& undo;
    QAction& redo;
    // Shows the restored record: its type's page, filled again.
    std::function<void()> showRecord;
};

class EditHistory : public QObject {
    Q_OBJECT
public:
    // Watches the input events of `window`.
    EditHistory(EditHistoryHost host, QWidget& window);

    // The session's edit steps these actions take.
    EditSteps& Steps() { return steps_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Restored(ChangedRange range);
    void UpdateActions();

    EditHistoryHost host_;
    EditSteps& steps_;
    QWidget& window_;
};
