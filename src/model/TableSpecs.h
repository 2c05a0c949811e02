#pragma once
// One row per table of the pages: where its cells come from in the record. Every table has a
// fixed header row 0 and a fixed column 0; the key cells are laid out in slot blocks, each a
// rectangle of cells showing consecutive slots row by row. Fills, key capture, editing, the
// report and code filling all map cells to slots through SlotOfCell and CellOfSlot.

#include "model/IntercomData.h"
#include "model/IdTable.h"
#include "model/Language.h"

#include <array>
#include <optional>
#include <span>

enum class KeyArea { Slots, HeaderSlots, ExtensionSlots };

// What column 0 of a row shows.
enum class RowLabel {
    ApartmentFromZero, // apartment r - 1
    ApartmentFromOne,  // apartment r
    FirstKeyNumber,    // the 1-based number of the row's first key
    RowNumber,         // r (small key tables)
};

enum class HeaderStyle {
    Apartment, // "№ кв.", "инд. код" over the code column, "ключ 1" ... over the key columns
    KeyList,   // "№", then "ключ" over every key column
    SmallKeys, // an empty corner, then "ключ"
};

// Order of a key's bytes in its cell: the third byte first everywhere but on the DS1995 variant
// of the G300 page, which shows the bytes as they are stored.
enum class KeyTextOrder { ThirdByteFirst, Stored };

// Which InputTarget a table's entry sets: one per page family that has several key receivers.
enum class InputTargetFamily { None, PKU512T, LMR702AndPKU512S, PKU618, LMR70x2680 };
inline constexpr int InputTargetFamilyCount = EnumeratorCount<InputTargetFamily>();

struct InputTargets {
    std::array<int, InputTargetFamilyCount> values{}; // every target 0 at start
    int& operator[](InputTargetFamily family) { return values[static_cast<std::size_t>(family)]; }
    int operator[](InputTargetFamily family) const { return values[static_cast<std::size_t>(family)]; }
};

struct SlotBlock {
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
    int firstSlot;
    constexpr int width() const { return lastColumn - firstColumn + 1; }
    constexpr int slotCount() const { return width() * (lastRow - firstRow + 1); }
};

struct CellRef {
    int column;
    int row;
    bool operator==(const CellRef&) const = default;
};

// The tables of the pages, in the order of their rows in the table spec list.
enum class TableId {
    SGrid1,
    StringGrid1,
    SGrid2,
    SGrid3,
    SGrid11,
    SGrid12,
    StringGrid3,
    SGrid5,
    SGrid4,
    SGrid6,
    StringGrid2,
    SGrid9,
    SGrid10,
};
inline constexpr int TableIdCount = EnumeratorCount<TableId>();

struct TableSpec {
    TableId id;
    const char* name; // object name of the grid
    int columns;      // column 0 included
    int rows;         // rows below the header
    bool growing;     // rebuilt row by row by every fill; otherwise written in place
    HeaderStyle header;
    RowLabel label;
    int labelledRows; // rows 1 to labelledRows show a label (and a code where there is a code column)
    int codeColumn;   // -1 for a table without codes; code r - 1 shows in row r
    KeyArea area;
    std::array<SlotBlock, 4> blocks;
    int blockCount;
    KeyTextOrder order;
    InputTargetFamily targetFamily;
    int inputTarget;       // the value entering the table gives the family's InputTarget
    Bilingual extraHeader; // header of a column after the key columns (the hotel column); ru nullptr: none
};

// The rows are in this header so that the key store and the page families can derive their
// bounds from them at compile time.
namespace table_spec_rows {

using enum HeaderStyle;
using enum RowLabel;
using enum KeyArea;
using enum KeyTextOrder;
using enum InputTargetFamily;

inline constexpr Bilingual NoExtraColumn{nullptr, nullptr};

// An apartment table of `rows` rows with a code in column 1 and `keys` keys from slot 0 on.
// The table specs are rows of a table and keep the table's layout.
// clang-format off
constexpr TableSpec ApartmentTable(TableId id, const char* name, int rows, int keys, int labelledRows,
                                   InputTargetFamily family = None, int target = 0)
{
    return {id, name, 2 + keys, rows, true, Apartment, ApartmentFromZero, labelledRows, 1, Slots,
            {{{1, rows, 2, 1 + keys, 0}}}, 1, ThirdByteFirst, family, target, NoExtraColumn};
}

constexpr TableSpec KeyListTable(TableId id, const char* name, int rows, int keys, KeyArea area, InputTargetFamily family)
{
    return {id, name, 1 + keys, rows, true, KeyList, FirstKeyNumber, rows, -1, area,
            {{{1, rows, 1, keys, 0}}}, 1, ThirdByteFirst, family, 0, NoExtraColumn};
}

constexpr TableSpec SmallKeyTable(TableId id, const char* name, int keys, InputTargetFamily family, int target)
{
    return {id, name, 2, keys, false, SmallKeys, RowNumber, keys, -1, HeaderSlots,
            {{{1, keys, 1, 1, 0}}}, 1, ThirdByteFirst, family, target, NoExtraColumn};
}

constexpr TableSpec PKU630Table()
{
    TableSpec spec = ApartmentTable(TableId::SGrid4, "SGrid4", 200, 6, 200);
    spec.columns += 1;
    spec.extraHeader = {"Гостин.", "HOTEL"};
    return spec;
}

constexpr TableSpec G300DS1995Table()
{
    TableSpec spec = ApartmentTable(TableId::StringGrid2, "StringGrid2", 100, 4, 100);
    spec.order = Stored;
    return spec;
}

// Apartments 0 to 99 keep keys 1 to 6 in slots 0 to 599 and keys 7 to 12 in slots 600 to 1199;
// apartments 100 to 199 the same from slot 1200 on.
constexpr TableSpec PKU512STable()
{
    TableSpec spec = ApartmentTable(TableId::SGrid9, "SGrid9", 200, 12, 200, LMR702AndPKU512S, 1);
    spec.blocks = {{{1, 100, 2, 7, 0}, {1, 100, 8, 13, 600}, {101, 200, 2, 7, 1200}, {101, 200, 8, 13, 1800}}};
    spec.blockCount = 4;
    return spec;
}

constexpr TableSpec PKU618Table()
{
    return {TableId::SGrid5, "SGrid5", 31, 40, false, Apartment, ApartmentFromOne, 40, -1, Slots,
            {{{1, 40, 1, 30, 0}}}, 1, ThirdByteFirst, PKU618, 0, NoExtraColumn};
}

inline constexpr std::array<TableSpec, TableIdCount> Specs{{
    ApartmentTable(TableId::SGrid1, "SGrid1", 100, 6, 100, PKU512T, 1),
    SmallKeyTable(TableId::StringGrid1, "StringGrid1", 5, PKU512T, 2),
    KeyListTable(TableId::SGrid2, "SGrid2", 134, 5, Slots, LMR702AndPKU512S),
    SmallKeyTable(TableId::SGrid3, "SGrid3", 7, LMR702AndPKU512S, 3),
    KeyListTable(TableId::SGrid11, "SGrid11", 536, 5, Slots, LMR70x2680),
    SmallKeyTable(TableId::SGrid12, "SGrid12", 28, LMR70x2680, 3),
    KeyListTable(TableId::StringGrid3, "StringGrid3", 500, 10, ExtensionSlots, None),
    PKU618Table(),
    PKU630Table(),
    // Rows 201 to 300 carry keys only: slots 1200 to 1799 follow on from the apartments' slots.
    ApartmentTable(TableId::SGrid6, "SGrid6", 300, 6, 200),
    G300DS1995Table(),
    PKU512STable(),
    SmallKeyTable(TableId::SGrid10, "SGrid10", 5, LMR702AndPKU512S, 2),
}};
// clang-format on

static_assert(RowsInIdOrder(Specs, &TableSpec::id), "the table specs are listed in TableId order");

} // namespace table_spec_rows

constexpr const TableSpec& TableSpecOf(TableId id) { return RowOf(table_spec_rows::Specs, id); }
// The number of key slots the table shows, over all its blocks.
constexpr int SlotCountOf(TableId id)
{
    const TableSpec& spec = TableSpecOf(id);
    int count = 0;
    for (int i = 0; i < spec.blockCount; ++i) count += spec.blocks[static_cast<std::size_t>(i)].slotCount();
    return count;
}
// The spec of the grid with that object name; nullptr for a name no grid has.
const TableSpec* TableSpecNamed(const char* name);
// Every table spec, in TableId order.
std::span<const TableSpec> TableSpecs();

// The slot a key cell shows, or nothing for a label, code or empty cell.
std::optional<int> SlotOfCell(const TableSpec& spec, CellRef cell);
// The cell that shows `slot`, or nothing when the table does not show it.
std::optional<CellRef> CellOfSlot(const TableSpec& spec, int slot);
// The code a row shows, or nothing.
std::optional<int> CodeOfRow(const TableSpec& spec, int row);
// The first key column of the table.
int FirstKeyColumn(const TableSpec& spec);

// The slot in the table's key area.
KeySlot& KeyOfSlot(IntercomStore& store, const TableSpec& spec, int slot);
const KeySlot& KeyOfSlot(const IntercomStore& store, const TableSpec& spec, int slot);

// The text a cell shows for the record: label, code, key, or empty.
QString CellText(const IntercomStore& store, const TableSpec& spec, CellRef cell);
// The header text of a column in `language`.
QString HeaderText(const TableSpec& spec, int column, Language language);
