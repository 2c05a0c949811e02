/*
 * Gathers how each table and each field reacts to typing into two constexpr arrays, one row per
 * TableId and one per FieldId, and hands them out as spans. TableEditor keeps its table's row as
 * EditedTable::rules, where the key cell and code cell rules read the gate, erase keys, key count,
 * after-store step and code cursor bound. FieldEditor keeps a field's row, and a MasterKey editor
 * kind marks the fields served by MasterKeyField. The two static_asserts stop the build when a row
 * is missing or out of id order, so a new id needs its row at the matching place.
 */
#include "editing/EditingTables.h"

#include "model/IdTable.h"

#include <array>

namespace {

using enum ReaderGate;
using enum ShortEnter;
using enum MoveKeys;
using enum EraseKeys;
using enum KeyCount;
using enum AfterStore;

// Row of a table with no editor. The braces value-initialize it, so every enum member holds its
// first enumerator, upperCaseEntry is false and codeCursorBound is 0; typed starts from its
// default of true and is cleared below.
constexpr TableEditing NotTyped(TableId table)
{
    TableEditing row{};
    row.table = table;
    row.typed = false;
    return row;
}

constexpr FieldEditing MasterKey(FieldId field)
{
    // Row of a master key field. It is value-initialized, so next is empty and storeAtPress,
    // deleteStartsEntry and readerGate are false; only editor moves off its Digits default.
    FieldEditing row{};
    row.field = field;
    row.editor = FieldEditorKind::MasterKey;
    return row;
}

// The code cursor bound is 0 for a table without codes. The G300 table's bound lets a code in row
// 199 move on to row 200; the DS1995 table follows it with its hundred rows.
// clang-format off
constexpr std::array<TableEditing, TableIdCount> Tables{{
    {.table = TableId::SGrid1, .gate = EveryKey, .shortEnter = Restore, .moves = All, .erase = Delete,
     .keyCount = Lowered, .afterStore = ShowCurrentCell, .upperCaseEntry = false, .codeCursorBound = 100},
    NotTyped(TableId::StringGrid1),
    {.table = TableId::SGrid2, .gate = EveryKey, .shortEnter = Restore, .moves = All, .erase = Delete,
     .keyCount = Lowered, .afterStore = Nothing, .upperCaseEntry = false, .codeCursorBound = 0},
    {.table = TableId::SGrid3, .gate = EveryKey, .shortEnter = Restore, .moves = Vertical, .erase = Delete,
     .keyCount = NotKept, .afterStore = RewriteRows, .upperCaseEntry = false, .codeCursorBound = 0},
    {.table = TableId::SGrid11, .gate = EveryKey, .shortEnter = Restore, .moves = All, .erase = Delete,
     .keyCount = Lowered, .afterStore = Nothing, .upperCaseEntry = false, .codeCursorBound = 0},
    {.table = TableId::SGrid12, .gate = EveryKey, .shortEnter = Restore, .moves = Vertical, .erase = Delete,
     .keyCount = NotKept, .afterStore = RewriteRows, .upperCaseEntry = false, .codeCursorBound = 0},
    NotTyped(TableId::StringGrid3),
    {.table = TableId::SGrid5, .gate = EveryKey, .shortEnter = Restore, .moves = All, .erase = Delete,
     .keyCount = Lowered, .afterStore = Refill, .upperCaseEntry = false, .codeCursorBound = 0},
    {.table = TableId::SGrid4, .gate = None, .shortEnter = Restore, .moves = All, .erase = Delete, .keyCount = Lowered,
     .afterStore = Refill, .upperCaseEntry = false, .codeCursorBound = 200},
    {.table = TableId::SGrid6, .gate = EveryKey, .shortEnter = Restore, .moves = All, .erase = Delete,
     .keyCount = Lowered, .afterStore = Refill, .upperCaseEntry = false, .codeCursorBound = 201},
    {.table = TableId::StringGrid2, .gate = EveryKey, .shortEnter = Restore, .moves = All, .erase = Delete,
     .keyCount = Lowered, .afterStore = Refill, .upperCaseEntry = false, .codeCursorBound = 101},
    {.table = TableId::SGrid9, .gate = AllButMoveAndErase, .shortEnter = KeepEntry, .moves = All,
     .erase = DeleteAndBackspace, .keyCount = Lowered, .afterStore = RefillAndScan, .upperCaseEntry = true,
     .codeCursorBound = 200},
    {.table = TableId::SGrid10, .gate = EveryKey, .shortEnter = Restore, .moves = Vertical, .erase = Delete,
     .keyCount = NotKept, .afterStore = RewriteRows, .upperCaseEntry = false, .codeCursorBound = 0},
}};
// clang-format on
static_assert(RowsInIdOrder(Tables, &TableEditing::table), "one editing row per table, in TableId order");

// Enter moves on in a ring through a page's fields; on the apartment page both passwords lead to
// the general code.
// clang-format off
constexpr std::array<FieldEditing, FieldIdCount> Fields{{
    {.field = FieldId::MaskEdit1, .next = FieldId::MaskEdit3, .storeAtPress = true, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit2, .next = FieldId::MaskEdit3, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit3, .next = FieldId::MaskEdit1, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit4, .next = FieldId::MaskEdit6, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit5, .next = FieldId::MaskEdit4, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit6, .next = FieldId::MaskEdit5, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit7, .next = std::nullopt, .storeAtPress = false, .deleteStartsEntry = false,
     .readerGate = true},
    {.field = FieldId::MaskEdit8, .next = FieldId::MaskEdit9, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit9, .next = FieldId::MaskEdit10, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit10, .next = FieldId::MaskEdit8, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit11, .next = FieldId::MaskEdit12, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit12, .next = FieldId::MaskEdit13, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit13, .next = FieldId::MaskEdit11, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit14, .next = FieldId::MaskEdit15, .storeAtPress = true, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit15, .next = FieldId::MaskEdit16, .storeAtPress = true, .deleteStartsEntry = true,
     .readerGate = false},
    {.field = FieldId::MaskEdit16, .next = FieldId::MaskEdit14, .storeAtPress = false, .deleteStartsEntry = true,
     .readerGate = false},
    MasterKey(FieldId::Edit2),
    MasterKey(FieldId::Edit3),
    MasterKey(FieldId::Edit4),
}};
// clang-format on
static_assert(RowsInIdOrder(Fields, &FieldEditing::field), "one editing row per field, in FieldId order");

} // namespace

// A reference taken from either span stays valid for the whole run, since the arrays have static
// storage. ConfirmCode reads a table's bound as row + 1 < bound: with 100, a code confirmed in row
// 98 moves the cursor to row 99, one in row 99 leaves it there, and a bound of 0 never moves it.
std::span<const TableEditing> EditedTables() { return Tables; }
// The rows follow FieldId order, as the static_assert demands. Their next members form rings, for
// instance MaskEdit4 to MaskEdit6 to MaskEdit5 and back to MaskEdit4, while MaskEdit7 has none, so
// Enter leaves the focus there.
std::span<const FieldEditing> EditedFields() { return Fields; }
