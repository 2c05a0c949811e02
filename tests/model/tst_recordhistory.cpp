// Undo and redo over the record: steps only where bytes changed, the saved state, the capacity.

#include "model/RecordHistory.h"

#include <QTest>

#include <cstring>
#include <memory>

namespace {

// Every test starts from a store passed through ResetRecord. The tests below rely on a reset key
// slot holding four 0xFF bytes, and on codes and passwords reading 0.
std::unique_ptr<IntercomStore> EmptyStore()
{
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    return store;
}

// Compares the whole store with memcmp, extension slots included, so an undo must restore every
// byte and not just the fields a test set.
bool SameBytes(const IntercomStore& a, const IntercomStore& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

class RecordHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void anEventThatChangesNothingMakesNoStep()
    {
        auto store = EmptyStore();
        RecordHistory history;
        // A true second argument makes the starting bytes the saved state, which is why
        // AtSavedState holds before any step is made.
        history.Start(*store, true);
        // Record answers whether it made a step; with nothing changed it makes none.
        QVERIFY(!history.Record(*store));
        store->Record.KeySlots[0].bytes = {0xFF, 0xFF, 0xFF, 0xFF}; // written with what it held
        QVERIFY(!history.Record(*store));
        QVERIFY(!history.CanUndo());
        QVERIFY(history.AtSavedState(*store));
        // The saved state is compared byte for byte, edits not yet recorded included: a code
        // typed and typed back again leaves the document as saved.
        store->Record.Codes[3] = 0x1234;
        QVERIFY(!history.AtSavedState(*store));
        store->Record.Codes[3] = 0;
        QVERIFY(history.AtSavedState(*store));
    }

    void undoAndRedoWalkEveryKindOfChangeBackAndForth()
    {
        auto store = EmptyStore();
        RecordHistory history;
        history.Start(*store, true);
        // states[i] holds the store after i recorded steps, so states[0] is the saved start.
        std::vector<IntercomStore> states{*store};
        // Each call insists that a step was made and keeps a snapshot, so every step is paired
        // with the bytes it led to.
        const auto keep = [&] {
            QVERIFY(history.Record(*store));
            states.push_back(*store);
        };
        store->Record.KeySlots[5].bytes = {0x12, 0x34, 0x56, 0xFF}; // a typed key
        keep();
        store->Record.Codes[7] = 0x0123; // a code
        keep();
        store->Record.ConfigByte ^= 0x10; // a configuration box
        keep();
        // One step may span the whole page of key slots and an extension slot far past the record;
        // undo must put both back at once.
        for (auto& slot : store->Record.KeySlots) slot.bytes = {1, 2, 3, 0xFF}; // a fill over the page
        store->ExtensionKeySlots[4999].bytes = {9, 9, 9, 0xFF};
        keep();
        QCOMPARE(history.StepCount(), std::size_t(4));

        // Starts at the next-to-last snapshot: with five snapshots, back runs 3, 2, 1, 0, which is
        // four undos for the four steps.
        for (int back = int(states.size()) - 2; back >= 0; --back) {
            QVERIFY(history.Undo(*store));
            QVERIFY2(SameBytes(*store, states[std::size_t(back)]), qPrintable(QString::number(back)));
        }
        QVERIFY(!history.Undo(*store));
        QVERIFY(history.AtSavedState(*store));
        for (std::size_t forward = 1; forward < states.size(); ++forward) {
            QVERIFY(history.Redo(*store));
            QVERIFY(SameBytes(*store, states[forward]));
        }
        QVERIFY(!history.Redo(*store));
        // Redoing all four steps leaves the store four steps past the saved start.
        QVERIFY(!history.AtSavedState(*store));
    }

    void theChangedRangeLeadsToTheChangedSlot()
    {
        auto store = EmptyStore();
        RecordHistory history;
        history.Start(*store, true);
        store->Record.KeySlots[100].bytes[1] = 0x42;
        history.Record(*store);
        // Key slots are four bytes each, so byte 1 of slot 100 lies 401 bytes past the start of
        // KeySlots. A single changed byte gives a range whose two ends are both that offset.
        const int offset = int(offsetof(TIntercomData, KeySlots)) + 100 * 4 + 1;
        QCOMPARE(history.Undo(*store), (ChangedRange{offset, offset}));
        QCOMPARE(history.Redo(*store), (ChangedRange{offset, offset}));
    }

    void aNewEditAfterUndoDropsWhatCouldBeRedone()
    {
        auto store = EmptyStore();
        RecordHistory history;
        history.Start(*store, false);
        store->Record.GeneralCode = 1;
        history.Record(*store);
        history.Undo(*store);
        // This Record comes after an Undo, so the undone step with GeneralCode 1 is dropped and
        // the following undo lands on 0, not 1.
        store->Record.GeneralCode = 2;
        history.Record(*store);
        QVERIFY(!history.CanRedo());
        history.Undo(*store);
        QCOMPARE(store->Record.GeneralCode, std::uint16_t(0));
    }

    void editsNotYetRecordedAreTheFirstStepUndone()
    {
        auto store = EmptyStore();
        RecordHistory history;
        history.Start(*store, true);
        store->Record.SystemPassword = 0x1234;
        // The unrecorded edit is taken as a step of its own and undone, which returns the store to
        // the saved start.
        QVERIFY(history.Undo(*store));
        QCOMPARE(store->Record.SystemPassword, std::uint16_t(0));
        QVERIFY(history.AtSavedState(*store));
    }

    void theSavedStateFollowsSaveAndIsLostWhenItsStepIsOverwritten()
    {
        auto store = EmptyStore();
        RecordHistory history;
        history.Start(*store, false); // a chip read: not saved anywhere
        QVERIFY(!history.AtSavedState(*store));
        store->Record.ServicePassword = 1;
        history.Record(*store);
        // MarkSaved makes the current bytes, with ServicePassword 1, the saved state.
        history.MarkSaved();
        QVERIFY(history.AtSavedState(*store));
        history.Undo(*store);
        QVERIFY(!history.AtSavedState(*store));
        history.Redo(*store);
        QVERIFY(history.AtSavedState(*store));
        history.Undo(*store);
        store->Record.ServicePassword = 2; // another branch: the saved state can no longer be reached
        history.Record(*store);
        history.Undo(*store);
        QVERIFY(!history.AtSavedState(*store));
    }

    void theOldestStepsGoPastTheCapacity()
    {
        auto store = EmptyStore();
        RecordHistory history(200);
        history.Start(*store, true);
        // Each of the 250 steps writes a different key slot: slot i in step i.
        for (int i = 0; i < 250; ++i) {
            store->Record.KeySlots[std::size_t(i)].bytes = {std::uint8_t(i), 1, 2, 0xFF};
            QVERIFY(history.Record(*store));
        }
        QCOMPARE(history.StepCount(), std::size_t(200));
        int undone = 0;
        while (history.Undo(*store)) ++undone;
        // Only the newest 200 steps, 50 to 249, can be undone. Slot 49 keeps what step 49 wrote,
        // and slot 50 goes back to empty.
        QCOMPARE(undone, 200);
        QVERIFY(store->Record.KeySlots[49].bytes != (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
        QVERIFY(store->Record.KeySlots[50].isEmpty());
        QVERIFY(!history.AtSavedState(*store)); // the saved state was older than every step kept
        // With at least 5000 four-byte extension slots, 200 whole copies of the store would take
        // at least 4 MB, so the kept steps must hold far less than full copies.
        QVERIFY(history.MemoryBytes() < 64 * 1024);
    }
};

QTEST_GUILESS_MAIN(RecordHistoryTest)
#include "tst_recordhistory.moc"
