#pragma once
// The record's edits as undo steps. An edit is announced (Schedule) by the window's input and by
// the session's MarkModified; the comparisons of the record with the state kept last are
// coalesced into one, run once the event loop is idle, so that a command's whole change is one
// step. A new data set (New, Open, a chip read, the type list) starts the steps again; a written
// document is the saved state, so undoing or redoing back to it leaves the document unmodified.

#include "model/IntercomData.h"
#include "model/RecordHistory.h"

#include <QObject>

#include <functional>
#include <optional>

class QTimer;

class EditSteps : public QObject {
    Q_OBJECT
public:
    EditSteps(IntercomStore& store, int capacity);

    const RecordHistory& History() const { return history_; }
    bool AtSavedState() const { return history_.AtSavedState(store_); }

    // The record may have changed: it is compared soon, once the events being handled are done.
    void Schedule();
    // The record is a new data set: the steps start again from it. `saved` says whether it is
    // what a file holds (New counts as saved: nothing of it needs saving until it is changed).
    void Start(bool saved);
    // The document was written: the current state is the saved one.
    void MarkSaved();
    // Runs `command` (a conversion of the shown data) as one step.
    void AsOneStep(const std::function<void()>& command);
    void Undo();
    void Redo();

signals:
    // Whether there is a step to undo or redo, or whether the record is at its saved state, may
    // have changed.
    void StepsChanged();
    // An undo or redo put the record back; `range`: the bytes of the store it changed.
    void Restored(ChangedRange range);

private:
    // The pending comparison, now.
    void Settle();
    void Put(const std::optional<ChangedRange>& range);

    IntercomStore& store_;
    RecordHistory history_;
    QTimer* settle_;
};
