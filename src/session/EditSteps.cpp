/*
 * Wraps RecordHistory so that edits are compared with the store on a single-shot, zero-interval
 * timer. Every explicit operation settles the pending comparison first, so that no comparison
 * spans a reset, a save or an undo.
 */
#include "session/EditSteps.h"

#include <QTimer>

EditSteps::EditSteps(IntercomStore& store, int capacity) : store_(store), history_(capacity), settle_(new QTimer(this))
{
    settle_->setSingleShot(true);
    settle_->setInterval(0);
    connect(settle_, &QTimer::timeout, this, &EditSteps::Settle);
}

void EditSteps::Schedule()
{
    // Several Schedule calls before the event loop is idle share one comparison.
    if (!settle_->isActive()) settle_->start();
}

void EditSteps::Start(bool saved)
{
    settle_->stop(); // what the replaced record was compared for is gone with it
    history_.Start(store_, saved);
    emit StepsChanged();
}

void EditSteps::Settle()
{
    settle_->stop();
    history_.Record(store_);
    emit StepsChanged();
}

void EditSteps::MarkSaved()
{
    Settle();
    history_.MarkSaved();
    emit StepsChanged();
}

void EditSteps::AsOneStep(const std::function<void()>& command)
{
    Settle();
    command();
    // The first Settle has already taken the earlier edits, so this one records the command's
    // change alone.
    Settle();
}

void EditSteps::Undo()
{
    Settle();
    Put(history_.Undo(store_));
}

void EditSteps::Redo()
{
    Settle();
    Put(history_.Redo(store_));
}

void EditSteps::Put(const std::optional<ChangedRange>& range)
{
    if (!range) return;
    emit Restored(*range);
    emit StepsChanged();
}
