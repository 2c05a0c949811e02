#pragma once
// A receiver of captured and typed keys: the control that takes a key, the duplicate test, where
// the selection moves and the sound. A page family's descriptor lists its receivers, picked by the
// InputTarget of its family. A table's bounds are its spec's slots.

#include "model/FieldSpecs.h"
#include "model/TableSpecs.h"

#include <array>
#include <optional>

enum class KeySound { None, Stored, Duplicate, Beep };

// When a capture marks the document modified.
enum class ModifiedWhen { AfterCellTest, AfterDuplicateTest, BeforeDuplicateTest, Never };

// What the duplicate test compares the key with.
struct DuplicateScope {
    KeyArea area;    // the key slots or the extension slots
    int keySlots;    // slots 0 .. keySlots - 1 of that area
    int headerSlots; // header key slots 0 .. headerSlots - 1
    bool masterKey;
};

enum class ReceiverKind {
    Table,     // a key table: the selected cell's slot, else the first free one
    Scan,      // the PKU-512S apartment table: the selected cell, else the next free cell in reading order
    HeaderRow, // a guard or system key table: the selected row's header key slot, replaced
    MasterKey, // the master key field
    Nowhere,   // the duplicate test only
};

// The advance after a store in the selected slot: to the next slot, and after the last one back
// to slot 0 or staying on it. After a store in the first free slot some tables advance only
// while the next slot lies below their last slot.
enum class AfterLastSlot { Wrap, Stay };
enum class AdvanceElsewhere { AsAfterSelected, OnlyBelowLastSlot };

// The control that receives a key: a table, or the master key field; neither for Nowhere.
struct ReceiverControl {
    constexpr ReceiverControl() = default;
    constexpr ReceiverControl(TableId receivingTable) : table(receivingTable) {}
    constexpr ReceiverControl(FieldId receivingField) : field(receivingField) {}

    std::optional<TableId> table;
    std::optional<FieldId> field;
};

struct KeyReceiver {
    ReceiverKind kind;
    ReceiverControl control;
    DuplicateScope duplicates;
    ModifiedWhen modified;
    int lastSlot; // Table: the last slot a store in the selected slot advances from
    AfterLastSlot afterLast;
    int searchLast; // Table: the first-free search covers slots 0 .. searchLast
    AdvanceElsewhere elsewhere;
    int lastKeyRow;           // Table: the last row whose cells take a key; 0 for every row
    int keyCountCap;          // Table and Scan: the key count is raised while it stays at or below this
    KeySound storedElsewhere; // the sound of a store in the first free slot (Stored or Beep)
};

// The receivers of a page family by the InputTarget value of its family: the first entry whose
// target the family's InputTarget holds, else `otherwise`. A page with one receiving control has
// no entries.
struct TargetReceiver {
    int target;
    const KeyReceiver* receiver;
};
struct FamilyReceivers {
    InputTargetFamily family;
    std::array<TargetReceiver, 3> receivers;
    const KeyReceiver* otherwise;
};

namespace key_receivers {

inline constexpr DuplicateScope NoScope{.area = KeyArea::Slots, .keySlots = 0, .headerSlots = 0, .masterKey = false};

// The duplicate test over every slot a table shows, in the key area it shows them from.
constexpr DuplicateScope SlotsOf(TableId table)
{
    return {.area = TableSpecOf(table).area, .keySlots = SlotCountOf(table), .headerSlots = 0, .masterKey = false};
}

// A key table whose advance, first-free search and key count run over every slot it shows.
constexpr KeyReceiver TableReceiver(TableId table, DuplicateScope scope, ModifiedWhen modified, AfterLastSlot afterLast,
                                    AdvanceElsewhere elsewhere, KeySound storedElsewhere)
{
    const int lastSlot = SlotCountOf(table) - 1;
    return {.kind = ReceiverKind::Table,
            .control = table,
            .duplicates = scope,
            .modified = modified,
            .lastSlot = lastSlot,
            .afterLast = afterLast,
            .searchLast = lastSlot,
            .elsewhere = elsewhere,
            .lastKeyRow = 0,
            .keyCountCap = lastSlot,
            .storedElsewhere = storedElsewhere};
}

// A receiver of one key at a time: a guard or system key row, the master key field or nowhere.
constexpr KeyReceiver Single(ReceiverKind kind, ReceiverControl control, DuplicateScope scope, ModifiedWhen modified)
{
    return {.kind = kind,
            .control = control,
            .duplicates = scope,
            .modified = modified,
            .lastSlot = 0,
            .afterLast = AfterLastSlot::Stay,
            .searchLast = 0,
            .elsewhere = AdvanceElsewhere::AsAfterSelected,
            .lastKeyRow = 0,
            .keyCountCap = 0,
            .storedElsewhere = KeySound::Beep};
}
constexpr KeyReceiver Nothing(DuplicateScope scope = NoScope)
{
    return Single(ReceiverKind::Nowhere, {}, scope, ModifiedWhen::Never);
}
inline constexpr KeyReceiver NoReceiver = Nothing();

inline constexpr TargetReceiver NoEntry{-1, nullptr};
// A family whose one receiver takes every key.
constexpr FamilyReceivers Only(const KeyReceiver& receiver)
{
    return {InputTargetFamily::None, {NoEntry, NoEntry, NoEntry}, &receiver};
}

} // namespace key_receivers
