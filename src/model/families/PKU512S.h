/*
 * Describes the PKU-512S page as one constant PageFamily built from the pieces above it: two key
 * tables, three code fields, five configuration boxes, three spin settings and a report. The input
 * target number decides where an entered key goes: a scanning receiver for the apartment table or
 * a header-row receiver for the system-key table. The spins set the concierge apartment (0 to
 * 199), the lock opening time in seconds (1 to 20) and the volume (1 to 9), all by buttons only.
 * The report prints the three code fields, a column header and every apartment row numbered from
 * zero.
 */
#pragma once
// TabSheet7, the PKU-512S: two hundred apartments of twelve keys, system keys, fields and settings.
// Included only by model/PageFamilies.cpp, which registers the descriptors.

#include "model/families/FamilyTerms.h"

namespace families {

// Starts from the common table receiver over every SGrid9 slot, then overrides three of its
// members. The initializer is a constexpr lambda called on the spot, so it runs at compile time,
// and TableReceiver and SlotsOf must both be usable in constant expressions.
inline constexpr KeyReceiver SGrid9Receiver = [] {
    KeyReceiver receiver = TableReceiver(TableId::SGrid9, SlotsOf(TableId::SGrid9), BeforeDuplicateTest, Stay,
                                         AsAfterSelected, KeySound::Stored);
    // The scan finds the next free cell itself: no advance bound and no first-free search.
    receiver.kind = ReceiverKind::Scan;
    // These two zeros overwrite whatever TableReceiver derived from its arguments.
    receiver.lastSlot = 0;
    receiver.searchLast = 0;
    return receiver;
}();
// The duplicate scope has zero key slots and SlotCountOf(SGrid10) header slots, and it leaves the
// master key out. The whole scope is therefore given in header slots of the system-key table.
inline constexpr KeyReceiver SGrid10Receiver =
    Single(ReceiverKind::HeaderRow, TableId::SGrid10,
           DuplicateScope{
               .area = KeyArea::Slots, .keySlots = 0, .headerSlots = SlotCountOf(TableId::SGrid10), .masterKey = false},
           BeforeDuplicateTest);

// clang-format off
// The settings of the PKU-512S page, in the order its group shows them.
inline constexpr std::array<ConfigBoxTexts, 5> PKU512SBoxes{{
    {"CB70", 6, {"EML замок", "lock type - EL"}, {"ML замок", "lock type - ML"},
     {"Тип замка (выбрано-EML / невыбрано-ML)", "Lock type (selected - EML / deselected - ML)"},
     {"EML - замок", "lock type - EL"}, {"ML - замок", "lock type - ML"}},
    {"CB72", 5,
     ConfigTexts::BeepDisabled, ConfigTexts::BeepEnabled,
     {"Разрешение или запрет звуковой сигнализации в УКП квартир при использовании DS1990A (выбрано - "
      "запрещено, пусто - разрешено)",
      "Enable/disable beep at subscriber device to signal DS1990A use(selected - disabled, deselected - "
      "enabled)"}},
    {"CB74", 4, {"Использование спецключа DS1991 - разрешено", "using key DS1991 - enable"},
     {"Использование спецключа DS1991 - запрещено", "using key DS1991 - disable"},
     {"Использование спецключа DS1991 (выбрано - разрешено/ пусто - запрещено)",
      "Using key DS1991 (selected - enabled/ deselected - disabled)"},
     {nullptr, nullptr},
     {"Использование спецключа DS1991 - запрещено", "usinng key DS1991 - disable"}},
    {"CB77", 3,
     ConfigTexts::IndividualCodesOn, ConfigTexts::IndividualCodesOff,
     {"Разрешение/запрет индивидуальных кодов доступа (для всех квартир) выбрано - разрешено/ пусто - "
      "запрещено",
      "Enable/disable individual access codes (for all apartments, selected - enabled, deselected - "
      "disabled)"}},
    {"CB79", 1, ConfigTexts::GeneralCodeOn, ConfigTexts::GeneralCodeOff,
     {"Разрешение/запрет общего кода доступа (выбрано - разрешено/ пусто - запрещено)",
      "Enable/disable general access code (selected - enabled, deselected - disabled)"}},
}};

// clang-format on

inline constexpr std::array<TableTerm, 2> PKU512STables{
    {{TableId::SGrid9, Apartments}, {TableId::SGrid10, SystemKeys}}};
// Each mask edit is paired with the term that labels it. The same three edits, in the same order,
// give the first three lines of the report below, and MaskEdit14 is the field the page focuses.
inline constexpr std::array<FieldTerm, 3> PKU512SFields{{{FieldId::MaskEdit14, ServicePassword},
                                                         {FieldId::MaskEdit15, SystemPassword},
                                                         {FieldId::MaskEdit16, GeneralCode}}};
// clang-format off
inline constexpr std::array<SettingSpin, 3> PKU512SSpins{{
    {"CSpinEdit3", SpinValue::ConciergeNumber, {0, 199, 0}, SpinInput::ButtonsOnly,
     "Label22", {"Номер квартиры консьержа", "concierge apartment number"}, ConciergeApartment},
    {"CSpinEdit2", SpinValue::LockTime, {1, 20, 1}, SpinInput::ButtonsOnly,
     "Label21", {"Установка времени открывания замка, сек", "unlocked state, sec"}, LockTime},
    {"CSpinEdit4", SpinValue::Volume, {1, 9, 7}, SpinInput::ButtonsOnly,
     "Label23", {"Уровень громкости", "volume"}, Volume},
}};
// clang-format on

// One tab only between the sixth and seventh key in Russian; "key10" without a blank in English.
inline constexpr std::array<ReportPart, 5> PKU512SReport{{
    ServicePasswordLine(FieldId::MaskEdit14),
    SystemPasswordLine(FieldId::MaskEdit15),
    GeneralCodeLine(FieldId::MaskEdit16),
    Text("№ "
         "кв.\tкод\tключ1\t\tключ2\t\tключ3\t\tключ4\t\tключ5\t\tключ6\tключ7\t\tключ8\t\tключ9\t\tключ10\t\tключ11\t\t"
         "ключ12\n",
         "N ap.\tcode\tkey 1\t\tkey 2\t\tkey 3\t\tkey 4\t\tkey 5\t\tkey 6\t\tkey 7\t\tkey 8\t\tkey "
         "9\t\tkey10\t\tkey11\t\t"
         "key12\n"),
    AllRows(TableId::SGrid9, RowPrefix::ApartmentFromZero),
}};

// SGrid9 also serves as the code table, and the page has no master key field. In the receiver map,
// input target 1 selects SGrid9Receiver and target 2 selects SGrid10Receiver, the third entry is
// NoEntry, and NoReceiver fills the last member.
inline constexpr PageFamily PKU512S{
    .id = Fill::PKU512S,
    .fillName = "ShowPKU512SPage",
    .page = PageId::TabSheet7,
    .focus = FieldId::MaskEdit14,
    .codeTable = TableId::SGrid9,
    .tables = PKU512STables,
    .fields = PKU512SFields,
    .masterKey = std::nullopt,
    .receivers = {InputTargetFamily::LMR702AndPKU512S,
                  {{{1, &SGrid9Receiver}, {2, &SGrid10Receiver}, NoEntry}},
                  &NoReceiver},
    .configuration = {"GroupBox7", PKU512SBoxes, nullptr, true},
    .spins = PKU512SSpins,
    .report = PKU512SReport,
};

} // namespace families
