/*
 * Routes a captured or typed key into the record and reports what the page must show. ReceiverOf
 * picks the receiver of the current page, and IsDuplicate compares the key with the slots that
 * receiver's scope covers. StoreKey (table, scan and Nowhere receivers) or StoreSingleKey (header
 * row and master key) then writes the key's three bytes and works out the stored cell, the next
 * cell and the sound. Both store routines run the duplicate test first; it also sets markModified
 * at the receiver's ModifiedWhen moment. A duplicate stops the store with the Duplicate sound and
 * nothing written.
 */
#include "model/KeyStore.h"

#include <span>
#include <vector>

namespace {

using enum ReceiverKind;
using enum ModifiedWhen;
using enum AfterLastSlot;
using enum AdvanceElsewhere;
using enum KeyArea;

void Write(KeySlot& slot, KeyBytes key)
{
    // The fourth byte keeps its value (0xFF in a slot that was empty).
    slot.bytes[0] = key[0];
    slot.bytes[1] = key[1];
    slot.bytes[2] = key[2];
}

void RaiseKeyCount(TIntercomData& record, int cap)
{
    // The count rises only while the new value stays at or below the cap. For example, with cap 99
    // a count of 98 becomes 99, and a count of 99 stays 99.
    if (record.KeyCounter + 1 <= cap) ++record.KeyCounter;
}

// Where a Table receiver's selection goes after a store in `slot`.
int NextSlot(const KeyReceiver& receiver, int slot, bool storedElsewhere)
{
    // With lastSlot 9, a first-free store in slot 8 stays on 8 here, while a store in the selected
    // slot 8 would move on to 9.
    if (storedElsewhere && receiver.elsewhere == OnlyBelowLastSlot)
        return slot + 1 < receiver.lastSlot ? slot + 1 : slot;
    if (slot + 1 <= receiver.lastSlot) return slot + 1;
    // Past lastSlot the selection wraps to slot 0 or stays put. For example, with lastSlot 9 a
    // store in slot 9 goes to 0 under Wrap and stays on 9 under Stay.
    return receiver.afterLast == Wrap ? 0 : slot;
}

// The PKU-512S advance: the next key column, from the last column to the first of the next row,
// from the last row to the first.
CellRef NextScanCell(const TableSpec& table, CellRef cell)
{
    const int firstColumn = FirstKeyColumn(table);
    if (cell.column + 1 < table.columns) return {cell.column + 1, cell.row};
    // Columns count from 0 and rows from 1. With 5 columns, 10 rows and first key column 1, cell
    // {4,3} goes to {1,4} and cell {4,10} goes to {1,1}.
    return {firstColumn, cell.row + 1 > table.rows ? 1 : cell.row + 1};
}

void MarkIf(KeyStoreOutcome& outcome, const KeyReceiver& receiver, ModifiedWhen moment)
{
    // This is called at each moment, and only the receiver's own moment sets the flag, so Never
    // never marks.
    if (receiver.modified == moment) outcome.markModified = true;
}

// The duplicate test with the modified marks around it; false when the key is a duplicate.
bool PassesDuplicateTest(const IntercomStore& store, const KeyReceiver& receiver, KeyBytes key,
                         KeyStoreOutcome& outcome)
{
    // BeforeDuplicateTest marks even a key that then proves a duplicate; AfterDuplicateTest marks
    // only a key that passes.
    MarkIf(outcome, receiver, BeforeDuplicateTest);
    if (IsDuplicate(store, receiver, key)) {
        outcome.sound = KeySound::Duplicate;
        return false;
    }
    MarkIf(outcome, receiver, AfterDuplicateTest);
    return true;
}

} // namespace

const KeyReceiver& ReceiverOf(std::optional<TDeviceType> type, bool smallIButton, const InputTargets& targets)
{
    // With no type, the key goes to NoReceiver: a Nowhere receiver whose empty scope finds no
    // duplicate.
    if (!type) return key_receivers::NoReceiver;
    const FamilyReceivers& page = PageOf(*type, smallIButton).receivers;
    // NoEntry rows have no receiver and are skipped, and the first matching entry wins. A family
    // with InputTargetFamily::None has only NoEntry rows, so it always falls through to otherwise.
    for (const TargetReceiver& entry : page.receivers)
        if (entry.receiver && entry.target == targets[page.family]) return *entry.receiver;
    return *page.otherwise;
}

const TableSpec* ReceiverTable(const KeyReceiver& receiver)
{
    return receiver.control.table ? &TableSpecOf(*receiver.control.table) : nullptr;
}

bool IsDuplicate(const IntercomStore& store, const KeyReceiver& receiver, KeyBytes key)
{
    const DuplicateScope& scope = receiver.duplicates;
    // The scope's area selects the extension slots or the record's key slots. Slots 0 to keySlots
    // - 1 of that area are compared, then the header slots, then the master key if the scope
    // includes it.
    const auto& area =
        scope.area == ExtensionSlots ? store.ExtensionKeySlots : std::span<const KeySlot>(store.Record.KeySlots);
    for (int slot = 0; slot < scope.keySlots; ++slot)
        if (HoldsKey(area[static_cast<std::size_t>(slot)], key)) return true;
    for (int slot = 0; slot < scope.headerSlots; ++slot)
        if (HoldsKey(store.Record.HeaderKeySlots[static_cast<std::size_t>(slot)], key)) return true;
    return scope.masterKey && HoldsKey(store.Record.MasterKey, key);
}

KeyStoreOutcome StoreKey(IntercomStore& store, const KeyReceiver& receiver, const TableSpec* table, CellRef selected,
                         KeyBytes key, const std::function<bool(CellRef)>& cellIsFree)
{
    KeyStoreOutcome outcome;
    // A Nowhere receiver has no table, so only the duplicate test and its marks take effect.
    if (!PassesDuplicateTest(store, receiver, key, outcome) || !table) return outcome;
    const std::optional<int> selectedSlot = SlotOfCell(*table, selected);
    // A cell that maps to no slot, or that lies below lastKeyRow when that is nonzero, stores
    // nothing. AfterCellTest marks only after this check passes.
    if (!selectedSlot || (receiver.lastKeyRow != 0 && selected.row > receiver.lastKeyRow)) return outcome;
    MarkIf(outcome, receiver, AfterCellTest);

    std::optional<int> slot;
    CellRef cell = selected;
    bool elsewhere = false;
    // An empty selected slot takes the key directly. An occupied one makes Scan look forward from
    // the cell, and Table search from slot 0.
    if (KeyOfSlot(store, *table, *selectedSlot).isEmpty()) {
        slot = selectedSlot;
    } else if (receiver.kind == Scan) {
        // From the selected cell rightwards, then row by row, to the last cell of the table.
        for (CellRef next = NextScanCell(*table, selected); next.row != 1 || next.column != FirstKeyColumn(*table);
             next = NextScanCell(*table, next)) {
            // The scan stops at the table's end: when it wraps to row 1 at the first key column,
            // or to a row above the selected one. Without cellIsFree, no cell is ever found.
            if (next.row < selected.row) break;
            if (cellIsFree && cellIsFree(next)) {
                cell = next;
                slot = SlotOfCell(*table, next);
                break;
            }
        }
        if (!slot) return outcome; // no free cell: nothing stored, the selection stays
    } else {
        for (int free = 0; free <= receiver.searchLast; ++free) {
            if (KeyOfSlot(store, *table, free).isEmpty()) {
                slot = free;
                break;
            }
        }
        if (!slot) return outcome;
        // elsewhere makes NextSlot apply the receiver's AdvanceElsewhere rule and makes the sound
        // storedElsewhere.
        elsewhere = true;
        cell = *CellOfSlot(*table, *slot);
    }

    Write(KeyOfSlot(store, *table, *slot), key);
    RaiseKeyCount(store.Record, receiver.keyCountCap);
    outcome.storedSlot = slot;
    outcome.storedCell = cell;
    if (receiver.kind == Scan) {
        outcome.nextCell = NextScanCell(*table, cell);
        // A scan store always gives the Stored sound, whether it went into the selected cell or a
        // later one.
        outcome.sound = KeySound::Stored;
    } else {
        outcome.nextCell = CellOfSlot(*table, NextSlot(receiver, *slot, elsewhere));
        outcome.sound = elsewhere ? receiver.storedElsewhere : KeySound::Stored;
    }
    return outcome;
}

KeyStoreOutcome StoreSingleKey(IntercomStore& store, const KeyReceiver& receiver, const TableSpec* table,
                               int selectedRow, KeyBytes key)
{
    KeyStoreOutcome outcome;
    if (!PassesDuplicateTest(store, receiver, key, outcome)) return outcome;
    if (receiver.kind == MasterKey) {
        Write(store.Record.MasterKey, key);
    } else {
        // The row is clamped to 1 to rows, and header slot row - 1 takes the key. This path reads
        // table->rows, so a HeaderRow receiver needs a table.
        const int row = qBound(1, selectedRow, table->rows);
        Write(store.Record.HeaderKeySlots[static_cast<std::size_t>(row - 1)], key);
        outcome.storedSlot = row - 1;
        outcome.storedCell = CellRef{1, row};
        outcome.nextCell = CellRef{1, row + 1 > table->rows ? 1 : row + 1};
    }
    // Both single kinds beep. A master key store sets no stored slot, stored cell or next cell.
    outcome.sound = KeySound::Beep;
    return outcome;
}
