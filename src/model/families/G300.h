/*
 * Holds the descriptors for the two G300 fills, one per tab. Each has its own table, fields,
 * receiver, configuration group and report. The DS1996 variant uses SGrid6, with 300 rows of six
 * keys of which the first 200 are apartments. The DS1995 variant uses StringGrid2, with 100
 * apartments of four keys shown in stored byte order. BoxesNamed gives both variants the same five
 * setting texts and bits, and only the box object names differ.
 */
#pragma once
// The G300 pages: the DS1996 variant (TabSheet5) and the DS1995 variant (TabSheet6).
// Included only by model/PageFamilies.cpp, which registers the descriptors.

#include "model/families/FamilyTerms.h"

namespace families {

// SlotsOf spans all of SGrid6's 1800 slots (300 rows by 6 keys), so the key-only rows are in the
// duplicate test too.
inline constexpr KeyReceiver SGrid6Receiver = TableReceiver(
    TableId::SGrid6, SlotsOf(TableId::SGrid6), AfterDuplicateTest, Wrap, AsAfterSelected, KeySound::Stored);
// The DS1995 variant keeps its own hundred apartments of four keys.
inline constexpr KeyReceiver StringGrid2Receiver = TableReceiver(
    TableId::StringGrid2, SlotsOf(TableId::StringGrid2), AfterDuplicateTest, Wrap, AsAfterSelected, KeySound::Stored);

// clang-format off
// The five settings, bits 7, 5, 3, 1 and 0, with the box names of each variant.
constexpr std::array<ConfigBoxTexts, 5> BoxesNamed(std::array<const char*, 5> names)
{
    // The i-th name is paired with the i-th bit in 7, 5, 3, 1, 0 order. Reordering the names moves
    // a box to another bit.
    return {{
        {names[0], 7, {"Поквартирная организация списка", "apartment numbers order"},
         {"Сплошная организация списка", "continuous list mode"},
         {"Поквартирная/сплошная организация списка (выбрано - поквартирная/ пусто - сплошная)",
          "apartment/continuous list mode (selected - apartment list mode/ deselected - continuous)"}},
        {names[1], 5,
         ConfigTexts::BeepDisabled, ConfigTexts::BeepEnabled,
         {"Разрешение или запрет звуковой сигнализации в УКП квартир при использовании DS1990A(выбрано - "
          "запрещено, пусто - разрешено)",
          "Enable/disable beep at subscriber device to signal DS1990A use(selected - disabled, deselected - "
          "enabled)"}},
        {names[2], 3,
         ConfigTexts::IndividualCodesOn, ConfigTexts::IndividualCodesOff,
         {"Разрешение/запрет индивидуальных кодов доступа (для всех квартир, выбрано - разрешено, пусто - "
          "запрещено)",
          "Enable/disable individual access codes (for all apartments, selected - enabled, deselected - "
          "disabled)"}},
        {names[3], 1, ConfigTexts::GeneralCodeOn, ConfigTexts::GeneralCodeOff,
         {"Разрешение/запрет общего кода доступа (выбрано - разрешено, пусто - запрещено)",
          "Enable/disable general access code (selected - enabled, deselected - disabled)"}},
        {names[4], 0, {"Приоритет устройства - А", "priority - A"}, {"Приоритет устройства - В", "priority - B"},
         {"Приоритет устройства (выбрано - А, пусто - В)", "Priority (selected - A, deselected - B)"}},
    }};
}

// These names belong to configuration group GroupBox5 of the DS1996 page.
inline constexpr auto DS1996Boxes = BoxesNamed({"CheckBox9", "CheckBox11", "CheckBox13", "CheckBox15", "CheckBox16"});
// These names belong to GroupBox6 of the DS1995 page.
inline constexpr auto DS1995Boxes = BoxesNamed({"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"});

// clang-format on

inline constexpr std::array<TableTerm, 1> G300Tables{{{TableId::SGrid6, Apartments}}};
// The DS1995 page shows only its own table, which also serves as its code table.
inline constexpr std::array<TableTerm, 1> G300DS1995Tables{{{TableId::StringGrid2, Apartments}}};
// The DS1996 variant uses MaskEdit8 to MaskEdit10, and the DS1995 variant below uses MaskEdit11 to
// MaskEdit13. A fill reads only the fields of its own tab.
inline constexpr std::array<FieldTerm, 3> G300Fields{
    {{FieldId::MaskEdit8, ServicePassword}, {FieldId::MaskEdit9, SystemPassword}, {FieldId::MaskEdit10, GeneralCode}}};
inline constexpr std::array<FieldTerm, 3> G300DS1995Fields{{{FieldId::MaskEdit11, ServicePassword},
                                                            {FieldId::MaskEdit12, SystemPassword},
                                                            {FieldId::MaskEdit13, GeneralCode}}};

// Rows 1 to 200 are apartments, rows 201 to 300 keys only.
inline constexpr std::array<ReportPart, 6> G300Report{{
    ServicePasswordLine(FieldId::MaskEdit8),
    SystemPasswordLine(FieldId::MaskEdit9),
    GeneralCodeLine(FieldId::MaskEdit10),
    SixKeysHeader,
    Rows(TableId::SGrid6, 1, 200, 1, 7, RowPrefix::ApartmentFromZero),
    Rows(TableId::SGrid6, 201, 300, 2, 7, RowPrefix::KeyOnly),
}};
// Uses a header written out with four key columns, since StringGrid2 shows four keys per row,
// followed by every row numbered from apartment 0.
inline constexpr std::array<ReportPart, 5> G300DS1995Report{{
    ServicePasswordLine(FieldId::MaskEdit11),
    SystemPasswordLine(FieldId::MaskEdit12),
    GeneralCodeLine(FieldId::MaskEdit13),
    Text("№ кв.\tкод\tключ1\t\tключ2\t\tключ3\t\tключ4\n", "N ap.\tcode\tkey 1\t\tkey 2\t\tkey 3\t\tkey 4\n"),
    AllRows(TableId::StringGrid2, RowPrefix::ApartmentFromZero),
}};

// The DS1996 variant starts on the service password field, and its code table is the one its
// receiver fills.
inline constexpr PageFamily G300{
    .id = Fill::G300,
    .fillName = "ShowG300Page",
    .page = PageId::TabSheet5,
    .focus = FieldId::MaskEdit8,
    .codeTable = TableId::SGrid6,
    .tables = G300Tables,
    .fields = G300Fields,
    .masterKey = std::nullopt,
    .receivers = Only(SGrid6Receiver),
    .configuration = {"GroupBox5", DS1996Boxes, nullptr, true},
    .spins = {},
    .report = G300Report,
};

// Mirrors the G300 descriptor with the DS1995 table, fields, boxes and report on TabSheet6.
inline constexpr PageFamily G300DS1995{
    .id = Fill::G300DS1995,
    .fillName = "ShowG300DS1995Page",
    .page = PageId::TabSheet6,
    .focus = FieldId::MaskEdit11,
    .codeTable = TableId::StringGrid2,
    .tables = G300DS1995Tables,
    .fields = G300DS1995Fields,
    .masterKey = std::nullopt,
    .receivers = Only(StringGrid2Receiver),
    .configuration = {"GroupBox6", DS1995Boxes, nullptr, true},
    .spins = {},
    .report = G300DS1995Report,
};

} // namespace families
