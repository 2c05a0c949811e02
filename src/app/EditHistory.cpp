#include "app/EditHistory.h"

#include "app/PlaceSelection.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

EditHistory::EditHistory(EditHistoryHost host, QWidget& window)
        : QObject(&window), host_(std::move(host)), window_(window), settle_(new QTimer(this))
{
    settle_->setSingleShot(true);
    settle_->setInterval(0);
    connect(settle_, &QTimer::timeout, this, &EditHistory::Settle);
    connect(&host_.session, &Session::ModifiedMarked, this, &EditHistory::Schedule);
    connect(&host_.undo, &QAction::triggered, this, &EditHistory::Undo);
    connect(&host_.redo, &QAction::triggered, this, &EditHistory::Redo);
    // The cell editors and dialogs come and go: the application's filter sees their input too.
    qApp->installEventFilter(this);
    UpdateActions();
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == &window_) Schedule();
        break;
    default: break;
    }
    return false;
}

void EditHistory::Schedule()
{
    if (!settle_->isActive()) settle_->start();
}

void EditHistory::Start(bool saved)
{
    settle_->stop(); // what the replaced record was compared for is gone with it
    host_.session.History().Start(host_.session.Store(), saved);
    UpdateActions();
}

void EditHistory::Settle()
{
    settle_->stop();
    host_.session.History().Record(host_.session.Store());
    UpdateActions();
}

void EditHistory::MarkSaved()
{
    Settle();
    host_.session.History().MarkSaved();
}

void EditHistory::AsOneStep(const std::function<void()>& command)
{
    Settle();
    command();
    Settle();
}

void EditHistory::Undo()
{
    Settle();
    Restored(host_.session.History().Undo(host_.session.Store()));
}

void EditHistory::Redo()
{
    Settle();
    Restored(host_.session.History().Redo(host_.session.Store()));
}

void EditHistory::Restored(const std::optional<ChangedRange>& range)
{
    if (!range) return;
    // A change no control shows (a configuration box) leaves the keyboard where it was, not on
    // the field the fill gives it to.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    host_.showRecord();
    if (!SelectStoreOffset(host_.pages, range->first) && focus) focus->setFocus();
    UpdateActions();
}

const RecordHistory& EditHistory::History() const { return host_.session.History(); }

void EditHistory::UpdateActions()
{
    host_.undo.setEnabled(host_.session.History().CanUndo());
    host_.redo.setEnabled(host_.session.History().CanRedo());
}
