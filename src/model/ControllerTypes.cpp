/*
 * Holds one row per controller type, in TDeviceType order, and the lookups that read those rows.
 * ControllerTypeOf takes the row at the index given by the id's value. FillOf picks the row's page
 * fill, or its small iButton variant when the flag is set and the row has one. PageOf turns that
 * fill into its page family descriptor, and TypeText gives the list text as a QString. Two
 * static_asserts check at compile time that the rows are in id order and that each list text fits
 * TypeName.
 */
#include "model/ControllerTypes.h"

#include "model/IdTable.h"
#include "model/TableSpecs.h"

#include <algorithm>
#include <string_view>

namespace {

using enum ChipKind;

// Chip sets shared by several rows: DS1996And24C16 is used for the 24C16 types' write items, and
// DS1996Only for the 24C64 types.
constexpr ChipSet DS1996And24C16{DS1996, C24C16};
constexpr ChipSet DS1996Only{DS1996};
// A firstEmptiedHeaderSlot of -1 means the conversion empties no header key slot, unlike the LMR
// rows (8 onwards) and the PKU-512S row (0 onwards).
constexpr int NoHeaderSlotsEmptied = -1;

// Rows must follow TDeviceType order, because lookups index by the id's value. Members a row
// leaves out take the struct defaults: configuration shown, no small iButton page, no conversion
// and no extension slots. QS151 and PKU-630XE therefore have no conversion leading to them. Menu
// positions do not follow row order: LMR702 is 3 and PKU618 is 2.
constexpr std::array<ControllerType, DeviceTypeCount> Types{{
    {.id = TDeviceType::T150,
     .listText = "T150_QS150_KAVRO-R150",
     .readItemsOnTypeChange = ChipSet{C24C16},
     .writeItemsOffOnTypeChange = DS1996And24C16,
     .newWriteChip = C24C16,
     .newConfigByte = 0x1F,
     .layouts = LayoutFamily::T150,
     .page = Fill::T150,
     .conversion = ConversionRow{0, "to T150", "toT150", 0x5F, NoHeaderSlotsEmptied}},
    {.id = TDeviceType::PKU511,
     .listText = "PKU-511",
     .readItemsOnTypeChange = ChipSet{C24C16},
     .writeItemsOffOnTypeChange = DS1996And24C16,
     .newWriteChip = C24C16,
     .newConfigByte = 0x10,
     .layouts = LayoutFamily::T150,
     .page = Fill::T150,
     .showsConfiguration = false,
     .conversion = ConversionRow{1, "to PKU511", "toPKU511", 0x10, NoHeaderSlotsEmptied}},
    {.id = TDeviceType::LMR702,
     .listText = "LMR 700_701_702",
     .readItemsOnTypeChange = ChipSet{C24C16},
     .writeItemsOffOnTypeChange = DS1996And24C16,
     .newWriteChip = C24C16,
     .newConfigByte = std::nullopt,
     .layouts = LayoutFamily::LMR702,
     .page = Fill::LMR702,
     // The LMR types keep eight guard key slots.
     .conversion = ConversionRow{3, "to LMR702", "toLMR702", 0x00, 8}},
    {.id = TDeviceType::PKU618,
     .listText = "PKU-618",
     .readItemsOnTypeChange = ChipSet{C24C16},
     .writeItemsOffOnTypeChange = DS1996And24C16,
     .newWriteChip = C24C16,
     .newConfigByte = std::nullopt,
     .layouts = LayoutFamily::PKU618,
     .page = Fill::PKU618,
     .conversion = ConversionRow{2, "to PKU618", "toPKU618", 0x00, NoHeaderSlotsEmptied}},
    {.id = TDeviceType::PKU630,
     .listText = "PKU-630",
     .readItemsOnTypeChange = ChipSet{C24C64},
     .writeItemsOffOnTypeChange = DS1996Only,
     .newWriteChip = C24C64,
     .newConfigByte = 0x10,
     .layouts = LayoutFamily::PKU630,
     .page = Fill::PKU630,
     .conversion = ConversionRow{4, "to PKU630", "toPKU630", 0x1F, NoHeaderSlotsEmptied}},
    {.id = TDeviceType::G300,
     .listText = "G300",
     .readItemsOnTypeChange = ChipSet{DS1995, DS1996},
     .writeItemsOffOnTypeChange = {},
     .newWriteChip = DS1996,
     .newConfigByte = 0x1F,
     .layouts = LayoutFamily::G300,
     .page = Fill::G300,
     .smallIButtonPage = Fill::G300DS1995,
     .conversion = ConversionRow{5, "to G300", "toG300", 0xBB, NoHeaderSlotsEmptied}},
    {.id = TDeviceType::PKU512S,
     .listText = "PKU-512S",
     .readItemsOnTypeChange = ChipSet{C24C16, C24C64},
     .writeItemsOffOnTypeChange = DS1996Only,
     .newWriteChip = C24C64,
     .newConfigByte = 0x1F,
     .layouts = LayoutFamily::PKU512S,
     .page = Fill::PKU512S,
     // The PKU-512S has none of the others' header keys.
     .conversion = ConversionRow{6, "to PKU512S", "toPKU512S", 0x5F, 0}},
    {.id = TDeviceType::LMR70x2680,
     .listText = "LMR 70\u0445-2680",
     .readItemsOnTypeChange = ChipSet{C24C64},
     .writeItemsOffOnTypeChange = DS1996Only,
     .newWriteChip = C24C64,
     .newConfigByte = 0x1F,
     .layouts = LayoutFamily::LMR70x2680,
     .page = Fill::LMR70x2680,
     .conversion = ConversionRow{7, "to LMR70x_2680", "toLMR70x_2680", 0x00, 8}},
    {.id = TDeviceType::QS151,
     .listText = "QS151",
     .readItemsOnTypeChange = ChipSet{C24C16},
     .writeItemsOffOnTypeChange = DS1996And24C16,
     .newWriteChip = C24C16,
     .newConfigByte = 0x1F,
     .layouts = LayoutFamily::T150,
     .page = Fill::T150},
    {.id = TDeviceType::PKU512T,
     .listText = "PKU-512T_PKU512T-80",
     .readItemsOnTypeChange = ChipSet{C24C16},
     .writeItemsOffOnTypeChange = DS1996And24C16,
     .newWriteChip = C24C16,
     .newConfigByte = 0x1F,
     .layouts = LayoutFamily::PKU512T,
     .page = Fill::PKU512T,
     .conversion = ConversionRow{8, "toPKU512T", "toPKU512T", 0x5F, NoHeaderSlotsEmptied}},
    // Selecting the PKU-630XE leaves the read items as they were; it has no chip of its own.
    {.id = TDeviceType::PKU630XE,
     .listText = "PKU-630XE",
     .readItemsOnTypeChange = std::nullopt,
     .writeItemsOffOnTypeChange = {},
     .newWriteChip = std::nullopt,
     .newConfigByte = std::nullopt,
     .layouts = LayoutFamily::PKU630XE,
     .page = Fill::PKU630XE,
     .usesExtensionSlots = true},
}};
// RowsInIdOrder also fails the build when the row count differs from the enumerator count of
// TDeviceType.
static_assert(RowsInIdOrder(Types, &ControllerType::id), "one row per controller type, in list order");
// Data files keep the list text in Windows-1251, one byte a character and never more than UTF-8
// takes, zero-terminated in TypeName.
static_assert(std::ranges::all_of(Types,
                                  [](const ControllerType& row) {
                                      return std::string_view(row.listText).size() < TypeNameSize;
                                  }),
              "every list text and its terminating zero fit the record's type name");

} // namespace

// Returns the row at the index equal to the id's value. This relies on the order checked by the
// static_assert above.
const ControllerType& ControllerTypeOf(TDeviceType type) { return RowOf(Types, type); }

Fill FillOf(TDeviceType type, bool smallIButton)
{
    const ControllerType& row = ControllerTypeOf(type);
    // Only the G300 row has smallIButtonPage, so the flag changes nothing for the other types. For
    // example, G300 with the flag set gives Fill::G300DS1995, and without it gives Fill::G300.
    return smallIButton && row.smallIButtonPage ? *row.smallIButtonPage : row.page;
}

const PageFamily& PageOf(TDeviceType type, bool smallIButton) { return PageFamilyOf(FillOf(type, smallIButton)); }

// listText is written as UTF-8, hence fromUtf8.
QString TypeText(TDeviceType type) { return QString::fromUtf8(ControllerTypeOf(type).listText); }

// Without a type the text is an empty QString.
QString TypeText(std::optional<TDeviceType> type) { return type ? TypeText(*type) : QString(); }
