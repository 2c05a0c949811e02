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

constexpr TableEditing NotTyped(TableId table)
{
    TableEditing row{};
    row.table = table;
    row.typed = false;
    return row;
}

constexpr FieldEditing MasterKey(FieldId field)
{
    FieldEditing row{};
    row.field = field;
    row.editor = FieldEditorKind::MasterKey;
    return row;
}

// The code cursor bound is 0 for a table without codes. The G300 table's bound lets a code in row
// 199 move on to row 200; the DS1995 table follows it with its hundred rows.
constexpr std::array<TableEditing, TableIdCount> Tables{{
    {TableId::SGrid1, EveryKey, Restore, All, Delete, Lowered, ShowCurrentCell, false, 100},
    NotTyped(TableId::StringGrid1),
    {TableId::SGrid2, EveryKey, Restore, All, Delete, Lowered, Nothing, false, 0},
    {TableId::SGrid3, EveryKey, Restore, Vertical, Delete, NotKept, RewriteRows, false, 0},
    {TableId::SGrid11, EveryKey, Restore, All, Delete, Lowered, Nothing, false, 0},
    {TableId::SGrid12, EveryKey, Restore, Vertical, Delete, NotKept, RewriteRows, false, 0},
    NotTyped(TableId::StringGrid3),
    {TableId::SGrid5, EveryKey, Restore, All, Delete, Lowered, Refill, false, 0},
    {TableId::SGrid4, None, Restore, All, Delete, Lowered, Refill, false, 200},
    {TableId::SGrid6, EveryKey, Restore, All, Delete, Lowered, Refill, false, 201},
    {TableId::StringGrid2, EveryKey, Restore, All, Delete, Lowered, Refill, false, 101},
    {TableId::SGrid9, AllButMoveAndErase, KeepEntry, All, DeleteAndBackspace, Lowered, RefillAndScan, true, 200},
    {TableId::SGrid10, EveryKey, Restore, Vertical, Delete, NotKept, RewriteRows, false, 0},
}};
static_assert(RowsInIdOrder(Tables, &TableEditing::table), "one editing row per table, in TableId order");

// Enter moves on in a ring through a page's fields; on the apartment page both passwords lead to
// the general code.
constexpr std::array<FieldEditing, FieldIdCount> Fields{{
    {FieldId::MaskEdit1, FieldId::MaskEdit3, true, true, false},
    {FieldId::MaskEdit2, FieldId::MaskEdit3, false, true, false},
    {FieldId::MaskEdit3, FieldId::MaskEdit1, false, true, false},
    {FieldId::MaskEdit4, FieldId::MaskEdit6, false, true, false},
    {FieldId::MaskEdit5, FieldId::MaskEdit4, false, true, false},
    {FieldId::MaskEdit6, FieldId::MaskEdit5, false, true, false},
    {FieldId::MaskEdit7, std::nullopt, false, false, true},
    {FieldId::MaskEdit8, FieldId::MaskEdit9, false, true, false},
    {FieldId::MaskEdit9, FieldId::MaskEdit10, false, true, false},
    {FieldId::MaskEdit10, FieldId::MaskEdit8, false, true, false},
    {FieldId::MaskEdit11, FieldId::MaskEdit12, false, true, false},
    {FieldId::MaskEdit12, FieldId::MaskEdit13, false, true, false},
    {FieldId::MaskEdit13, FieldId::MaskEdit11, false, true, false},
    {FieldId::MaskEdit14, FieldId::MaskEdit15, true, true, false},
    {FieldId::MaskEdit15, FieldId::MaskEdit16, true, true, false},
    {FieldId::MaskEdit16, FieldId::MaskEdit14, false, true, false},
    MasterKey(FieldId::Edit2),
    MasterKey(FieldId::Edit3),
    MasterKey(FieldId::Edit4),
}};
static_assert(RowsInIdOrder(Fields, &FieldEditing::field), "one editing row per field, in FieldId order");

} // namespace

std::span<const TableEditing> EditedTables() { return Tables; }
std::span<const FieldEditing> EditedFields() { return Fields; }
