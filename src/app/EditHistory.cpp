#include "app/EditHistory.h"

#include "app/PlaceSelection.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

EditHistory::EditHistory(EditHistoryHost host, QWidget& window)
        : QObject(&window), host_(std::move(host)), steps_(host_.session.Steps()), window_(window)
{
    connect(&host_.undo, &QAction::triggered, &steps_, &EditSteps::Undo);
    connect(&host_.redo, &QAction::triggered, &steps_, &EditSteps::Redo);
    connect(&steps_, &EditSteps::Restored, this, &EditHistory::Restored);
    connect(&steps_, &EditSteps::StepsChanged, this, &EditHistory::UpdateActions);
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
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == &window_) steps_.Schedule();
        break;
    default: break;
    }
    return false;
}

void EditHistory::Restored(ChangedRange range)
{
    // A change no control shows (a configuration box) leaves the keyboard where it was, not on
    // the field the fill gives it to.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    host_.showRecord();
    if (!SelectStoreOffset(host_.pages, range.first) && focus) focus->setFocus();
}

void EditHistory::UpdateActions()
{
    host_.undo.setEnabled(steps_.History().CanUndo());
    host_.redo.setEnabled(steps_.History().CanRedo());
}
