/*
 * Maps grid cells to key slots for each table spec, and builds the text each cell and header
 * shows. Each spec lists up to four slot blocks: BlockOfCell finds the block that covers a cell,
 * and SlotOfCell and CellOfSlot use that block's firstSlot and width to convert in both
 * directions, row by row. KeyOfSlot picks the store array named by the spec's key area. CellText
 * then checks column 0, the code column and the slot blocks, in that order.
 */
#include "model/TableSpecs.h"

#include "model/IdTable.h"
#include "model/TextForms.h"

#include <cstring>

namespace {

using enum HeaderStyle;
using enum RowLabel;
using enum KeyArea;
using enum KeyTextOrder;

// Returns the first block, in list order, whose rectangle holds the cell, with all four bounds
// inclusive. Returns nullptr when no block covers the cell, as for row 0 or column 0.
const SlotBlock* BlockOfCell(const TableSpec& spec, CellRef cell)
{
    for (int i = 0; i < spec.blockCount; ++i) {
        const SlotBlock& block = spec.blocks[static_cast<std::size_t>(i)];
        if (cell.row >= block.firstRow && cell.row <= block.lastRow && cell.column >= block.firstColumn &&
            cell.column <= block.lastColumn)
            return &block;
    }
    return nullptr;
}

constexpr Bilingual ApartmentHeader{"№ кв.", "N ap."};
constexpr Bilingual CodeHeader{"инд. код", "ind. code"};
constexpr Bilingual KeyHeader{"ключ", "key"};
constexpr Bilingual KeyNumberHeader{"№", "N"};

} // namespace

std::span<const TableSpec> TableSpecs() { return table_spec_rows::Specs; }

const TableSpec* TableSpecNamed(const char* name)
{
    for (const TableSpec& spec : table_spec_rows::Specs)
        if (std::strcmp(spec.name, name) == 0) return &spec;
    return nullptr;
}

std::optional<int> SlotOfCell(const TableSpec& spec, CellRef cell)
{
    const SlotBlock* block = BlockOfCell(spec, cell);
    if (!block) return std::nullopt;
    // Example with the PKU512S spec: cell column 10, row 105 falls in block {101, 200, 8, 13,
    // 1800}, giving 1800 + (105 - 101) * 6 + (10 - 8) = 1826.
    return block->firstSlot + (cell.row - block->firstRow) * block->width() + (cell.column - block->firstColumn);
}

std::optional<CellRef> CellOfSlot(const TableSpec& spec, int slot)
{
    for (int i = 0; i < spec.blockCount; ++i) {
        const SlotBlock& block = spec.blocks[static_cast<std::size_t>(i)];
        const int offset = slot - block.firstSlot;
        // Example: slot 1826 on PKU512S gives offsets 1826, 1226 and 626 in the first three
        // blocks, all at least 600, so they are skipped. The last block gives offset 26, so column
        // 8 + 26 % 6 = 10 and row 101 + 26 / 6 = 105.
        if (offset < 0 || offset >= block.slotCount()) continue;
        return CellRef{block.firstColumn + offset % block.width(), block.firstRow + offset / block.width()};
    }
    return std::nullopt;
}

std::optional<int> CodeOfRow(const TableSpec& spec, int row)
{
    // Row 1 shows code 0, and rows past labelledRows show none. SGrid6's key-only rows 201 to 300
    // are an example.
    if (spec.codeColumn < 0 || row < 1 || row > spec.labelledRows) return std::nullopt;
    return row - 1;
}

// Only PKU512S has more than one block, and its block 0 starts at the leftmost key column, 2.
int FirstKeyColumn(const TableSpec& spec) { return spec.blocks[0].firstColumn; }

KeySlot& KeyOfSlot(IntercomStore& store, const TableSpec& spec, int slot)
{
    const auto index = static_cast<std::size_t>(slot);
    switch (spec.area) {
    case HeaderSlots: return store.Record.HeaderKeySlots.at(index);
    case ExtensionSlots: return store.ExtensionKeySlots.at(index);
    case Slots: break;
    }
    // The Slots area leaves the switch and reads the record's main key slots.
    return store.Record.KeySlots.at(index);
}

const KeySlot& KeyOfSlot(const IntercomStore& store, const TableSpec& spec, int slot)
{
    // The mutable overload only selects a reference and writes nothing, so this overload can reuse
    // it.
    return KeyOfSlot(const_cast<IntercomStore&>(store), spec, slot);
}

QString CellText(const IntercomStore& store, const TableSpec& spec, CellRef cell)
{
    if (cell.column == 0) {
        // Example for FirstKeyNumber: on a five-key list, row 3's first key cell is slot 10, so
        // the label reads 11.
        if (cell.row < 1 || cell.row > spec.labelledRows) return QString();
        switch (spec.label) {
        case ApartmentFromZero: return QString::number(cell.row - 1);
        case ApartmentFromOne:
        case RowNumber: return QString::number(cell.row);
        case FirstKeyNumber: return QString::number(*SlotOfCell(spec, {FirstKeyColumn(spec), cell.row}) + 1);
        }
    }
    // A codeColumn of -1 never equals a cell column, so tables without codes go straight to the
    // slot lookup.
    if (cell.column == spec.codeColumn) {
        const std::optional<int> code = CodeOfRow(spec, cell.row);
        return code ? FourDigitText(store.Record.Codes[static_cast<std::size_t>(*code)]) : QString();
    }
    const std::optional<int> slot = SlotOfCell(spec, cell);
    if (!slot) return QString();
    const KeySlot& key = KeyOfSlot(store, spec, *slot);
    // The Stored order is set only by the G300 DS1995 table spec.
    return spec.order == Stored ? StoredOrderKeyText(key) : KeyText(key);
}

QString HeaderText(const TableSpec& spec, int column, Language language)
{
    switch (spec.header) {
    case SmallKeys: return column == 0 ? QString() : KeyHeader.in(language);
    case KeyList: return (column == 0 ? KeyNumberHeader : KeyHeader).in(language);
    case Apartment: break;
    }
    // For apartment tables, key headers count from the first key column. Column 2 reads "ключ 1".
    // The extra header needs a non-null ru text and the last column: for PKU630, that is column 8
    // of 2 + 6 + 1 = 9.
    if (column == 0) return ApartmentHeader.in(language);
    if (column == spec.codeColumn) return CodeHeader.in(language);
    if (spec.extraHeader.ru && column == spec.columns - 1) return spec.extraHeader.in(language);
    return KeyHeader.in(language) + QLatin1Char(' ') + QString::number(column - FirstKeyColumn(spec) + 1);
}
