/*
 * Holds the menu items for chip reads, writes and copies, and the lookups over the chip rows.
 * Compile-time checks tie the two tables together, which lets the lookups dereference their
 * searches. Each chip kind has one row, each item names a row with the item's kind, and the write
 * geometry covers the read image. Items are found by id or by direction and kind, and chip rows by
 * case-insensitive name or by kind.
 */
#include "programmer/Chips.h"

#include "model/IdTable.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

static_assert(
    [] {
        for (const ProgrammerChip& chip : Chips)
            if (chip.write.exists() && chip.write.imageSize() != chip.read.imageSize()) return false;
        return true;
    }(),
    "a chip's write geometry covers exactly its read image");

// ChipOf dereferences its find without an end check and relies on this.
static_assert(
    [] {
        for (const ChipKind kind : AllChipKinds)
            if (std::ranges::count(Chips, std::optional<ChipKind>(kind), &ProgrammerChip::kind) != 1) return false;
        return true;
    }(),
    "every chip kind has exactly one chip row");

namespace {

using enum ChipItemId;
using enum ChipDirection;
using enum ChipKind;

// One-letter aliases keep the columns of the table below aligned.
constexpr After O = After::On;
constexpr After X = After::Off;
constexpr After K = After::Keep;
// Ten entries, one per fill, in the column order of the table's header comment.
constexpr ColumnPerId<After, Fill> KeptByFills{K, K, K, K, K, K, K, K, K, K};
constexpr ColumnPerId<After, Fill> OffAfterFills{X, X, X, X, X, X, X, X, X, X};

// At start-up only the 24C16 read item is on; the write items wait under the disabled write menu.
// The 24C32 and 24C128 items exist and stay disabled.
// clang-format off
constexpr std::array<ChipItem, ChipItemCount> Items{{
    //                                                              start  after the fills T150 PKU512T LMR702 LMR70x2680
    //                                                                  PKU630XE PKU618 PKU630 G300 G300DS1995 PKU512S
    {Read24C16,   "N24c162",  true,  Read,  "24C16",  C24C16,       O, {O, O, O, X, X, O, X, X, X, O}},
    {Read24C32,   "N24c322",  true,  Read,  "24C32",  std::nullopt, X, OffAfterFills},
    {Read24C64,   "N24c642",  true,  Read,  "24C64",  C24C64,       X, {X, X, X, O, X, O, O, X, X, O}},
    {Read24C128,  "N24c1282", false, Read,  "24C128", std::nullopt, X, KeptByFills},
    {ReadDS1995,  "DS19952",  true,  Read,  "DS1995", DS1995,       X, KeptByFills},
    {ReadDS1996,  "DS19962",  true,  Read,  "DS1996", DS1996,       X, {X, X, X, X, X, X, X, O, K, X}},
    {Write24C16,  "N24c163",  true,  Write, "24C16",  C24C16,       K, {O, O, O, X, X, O, X, X, X, X}},
    {Write24C32,  "N24c323",  true,  Write, "24C32",  std::nullopt, X, OffAfterFills},
    {Write24C64,  "N24c643",  true,  Write, "24C64",  C24C64,       K, {X, X, X, O, X, O, O, X, X, O}},
    {WriteDS1996, "DS19963",  true,  Write, "DS1996", DS1996,       K, {X, X, X, X, X, X, X, O, K, X}},
    {CopyDS1996,  "DS19961",  false, Copy,  "DS1996", DS1996,       K, KeptByFills},
    {Copy24C16,   "N24c161",  false, Copy,  "24C16",  C24C16,       K, KeptByFills},
    {Copy24C32,   "N24c321",  false, Copy,  "24C32",  std::nullopt, K, KeptByFills},
    {Copy24C64,   "N24c641",  false, Copy,  "24C64",  C24C64,       K, KeptByFills},
}};
// clang-format on
static_assert(RowsInIdOrder(Items, &ChipItem::id), "one chip item per ChipItemId, in its order");
static_assert(
    [] {
        for (const ChipItem& item : Items) {
            // This comparison is exact and case-sensitive, while FindChip ignores case.
            const auto chip = std::ranges::find(Chips, std::string_view(item.chip), &ProgrammerChip::name);
            if (chip == Chips.end() || chip->kind != item.kind) return false;
        }
        return true;
    }(),
    "every chip item names a chip row and carries that row's kind");

} // namespace

// A linear search that returns the first row whose name matches regardless of case, or nullptr
// when none does.
const ProgrammerChip* FindChip(QStringView name)
{
    for (const ProgrammerChip& chip : Chips)
        if (name.compare(QLatin1String(chip.name), Qt::CaseInsensitive) == 0) return &chip;
    return nullptr;
}

const ProgrammerChip& ChipOf(ChipKind kind)
{
    return *std::ranges::find(Chips, std::optional<ChipKind>(kind), &ProgrammerChip::kind);
}

QString ChipNames()
{
    QStringList names;
    for (const ProgrammerChip& chip : Chips) names << QLatin1String(chip.name);
    return names.join(QStringLiteral(", "));
}

int ChipSize(ChipKind kind) { return ChipSize(ChipOf(kind)); }

const char* ChipName(ChipKind kind) { return ChipOf(kind).name; }

std::optional<ChipKind> ChipKindByName(const QString& name)
{
    const ProgrammerChip* chip = FindChip(name);
    // An unknown name gives nullopt, and so does a row that has no kind.
    return chip ? chip->kind : std::nullopt;
}

QString ImageFileName(ChipKind kind) { return QString::fromLatin1(ChipOf(kind).imageFile); }

std::span<const ChipItem> ChipItems() { return Items; }

const ChipItem& ChipItemOf(ChipItemId id) { return RowOf(Items, id); }

const ChipItem* ChipItemFor(ChipDirection direction, ChipKind kind)
{
    // Items without a kind never match, because an empty optional compares unequal to any kind.
    // For example, Read with DS1996 gives ReadDS1996.
    const auto found = std::ranges::find_if(
        Items, [&](const ChipItem& item) { return item.direction == direction && item.kind == kind; });
    return found == Items.end() ? nullptr : &*found;
}

// The result is dereferenced without a check, relying on the static_assert above that every item's
// chip name exists as a row.
const ProgrammerChip& ProgrammerChipOf(const ChipItem& item) { return *FindChip(QString::fromLatin1(item.chip)); }

std::vector<const ProgrammerChip*> ProgrammerModeChips()
{
    std::vector<const ProgrammerChip*> chips;
    // Collects the rows that have a programmer-mode item, in table order.
    for (const ProgrammerChip& chip : Chips)
        if (chip.programmerModeItem) chips.push_back(&chip);
    return chips;
}
