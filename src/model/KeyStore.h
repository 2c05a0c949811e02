#pragma once
// Where a captured or typed key goes: the receiver of the current page (a table, the master key,
// a guard or system key row), the duplicate test, the slot it is stored in, where the selection
// moves next, the key count and the sound. The receivers are part of each page family's
// descriptor (model/PageFamily); the routines below work on the record alone. The page shows the
// outcome: it writes the stored cell and moves the selection.

#include "model/ControllerTypes.h"
#include "model/IntercomData.h"
#include "model/KeyIdentifier.h"
#include "model/KeyReceiver.h"
#include "model/TableSpecs.h"

#include <functional>
#include <optional>

// The receiver of a key on the page of `type`: the page family's InputTarget picks among several;
// on the G300 the variant shown does.
// Nothing receives a key without a type.
const KeyReceiver& ReceiverOf(std::optional<TDeviceType> type, bool smallIButton, const InputTargets& targets);

// The table spec of the receiver's table; nullptr for the master key and Nowhere.
const TableSpec* ReceiverTable(const KeyReceiver& receiver);

// True when `key` equals a slot the receiver's duplicate test covers (bytes 0 to 2 the key and
// byte 3 0xFF); a key of three 0xFF equals every empty slot.
bool IsDuplicate(const IntercomStore& store, const KeyReceiver& receiver, KeyBytes key);

struct KeyStoreOutcome {
    bool markModified = false;
    std::optional<int> storedSlot; // Table and Scan: the slot that took the key
    std::optional<CellRef> storedCell;
    std::optional<CellRef> nextCell; // where the selection goes
    KeySound sound = KeySound::None;
};

// Stores `key` for a Table, Scan or Nowhere receiver at the selected cell of `table` (nullptr for Nowhere).
// `cellIsFree` tells the scan whether a cell shows an empty key.
KeyStoreOutcome StoreKey(IntercomStore& store, const KeyReceiver& receiver, const TableSpec* table, CellRef selected,
                         KeyBytes key, const std::function<bool(CellRef)>& cellIsFree = {});

// A HeaderRow receiver: header key slot `row` - 1 takes the key; the selection goes to the next
// row, from the last one back to row 1. A MasterKey receiver: the master key takes it.
KeyStoreOutcome StoreSingleKey(IntercomStore& store, const KeyReceiver& receiver, const TableSpec* table,
                               int selectedRow, KeyBytes key);
