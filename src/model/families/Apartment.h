/*
 * Holds the descriptors for the two fills of TabSheet1. T150 shows only the apartment table
 * SGrid1. PKU512T adds the system key table StringGrid1, three spin settings and a report part for
 * the system keys, and it hides CB4. Both share the apartment boxes, which map CB2 to CB8 to bits
 * 6 down to 0, and both share the same password and code fields. T150 routes every key to the
 * SGrid1 receiver. PKU512T picks a receiver from the PKU512T family's InputTarget: 1 for SGrid1, 2
 * for StringGrid1, and anything else for PKU512TOther.
 */
#pragma once
// TabSheet1: the apartment page of types 0, 1 and 8 (ShowT150Page) and type 9 with its system keys
// and settings (ShowPKU512TPage).
// Included only by model/PageFamilies.cpp, which registers the descriptors.

#include "model/families/FamilyTerms.h"

namespace families {

// clang-format off
// CB4 also sets the lock opening time.
inline constexpr int ApartmentLockTimeBit = 4;

// CB2 to CB8 of the apartment page, in the order the configuration group shows and fills them.
inline constexpr std::array<ConfigBoxTexts, 7> ApartmentBoxes{{
    {"CB2", 6, {"EML - замок", "lock type - EL"}, {"ML - замок", "lock type - ML"},
     {"Тип замка (выбрано - EML, пусто - ML)", "Lock type (selected - EL, deselected - ML)"}},
    {"CB3", 5,
     ConfigTexts::BeepDisabled, ConfigTexts::BeepEnabled,
     {"Разрешение или запрет звуковой сигнализации в УКП квартир при использовании DS1990A (выбрано - "
      "запрещено, пусто - разрешено)",
      "Enable/Disable beep at subscriber device to signal DS1990A use(selected - disabled, deselected - "
      "enabled)"}},
    {"CB4", ApartmentLockTimeBit, {"Время открывания замка - 5с", "unlocked state - 5s"},
     {"время открывания замка - 1с", "unlocked state - 1s"},
     {"Время открывания замка (выбрано - 5с, пусто - 1с)",
      "Unlocked state time (selected - 5s, deselected - 1s)"}},
    {"CB5", 3,
     ConfigTexts::IndividualCodesOn, ConfigTexts::IndividualCodesOff,
     {"Разрешение/запрет индивидуальных кодов доступа (для всех квартир) выбрано - разрешено/ пусто - "
      "запрещено",
      "Enable/disable individual access codes (for all apartments) selected - enabled/ deselected - "
      "disabled"}},
    {"CB6", 2, {"Кол-во цифр в индивидуальном коде доступа - 3", "3 digits in individual access code"},
     {"Кол-во цифр в индивидуальном коде доступа - 4", "4 digits in individual access code"},
     {"Кол-во цифр в индивидуальном коде доступа (выбрано - 3 /пусто - 4)",
      "Quantity digits in individual access code (selected - 3 /deselected - 4)"}},
    {"CB7", 1, ConfigTexts::GeneralCodeOn, ConfigTexts::GeneralCodeOff,
     {"Разрешение/запрет общего кода доступа (выбрано - разрешено/ пусто - запрещено)",
      "Enable/disable general access code (selected - enabled/ deselected - disabled)"}},
    {"CB8", 0, {"Кол-во цифр в общем коде доступа - 3", "3 digits in general access code"},
     {"Кол-во цифр в общем коде доступа - 4", "4 digits in general access code"},
     {"Кол-во цифр в общем коде доступа (выбрано - 3/пусто - 4)",
      "Quantity of digits in general access code (selected - 3/deselected - 4)"}},
}};

// clang-format on

inline constexpr ConfigGroupTexts ApartmentConfiguration{"GroupBox3", ApartmentBoxes, nullptr, true};

// The SGrid1 spec shows 100 rows of 6 keys, 600 slots from slot 0. This scope is shared by every
// receiver of the page, so a key is tested against the same apartment slots whichever receiver
// takes it.
inline constexpr DuplicateScope TabSheet1Scope = SlotsOf(TableId::SGrid1);
// One receiver object serves both fills. T150 reaches it through Only, and PKU512T reaches it
// through InputTarget 1, the value SGrid1's spec gives.
inline constexpr KeyReceiver SGrid1Receiver =
    TableReceiver(TableId::SGrid1, TabSheet1Scope, AfterCellTest, Wrap, OnlyBelowLastSlot, KeySound::Beep);
// The system key receiver tests against the apartment slots of TabSheet1Scope plus StringGrid1's 5
// header slots (5 rows of one key column). It does not test against a master key, since this page
// has none.
inline constexpr KeyReceiver StringGrid1Receiver =
    Single(ReceiverKind::HeaderRow, TableId::StringGrid1,
           DuplicateScope{.area = KeyArea::Slots,
                          .keySlots = TabSheet1Scope.keySlots,
                          .headerSlots = SlotCountOf(TableId::StringGrid1),
                          .masterKey = false},
           Never);
// Takes the keys that arrive while PKU512T's InputTarget is neither 1 nor 2. It keeps the page
// scope.
inline constexpr KeyReceiver PKU512TOther = Nothing(TabSheet1Scope);

// The apartment table is the only table this fill names.
inline constexpr std::array<TableTerm, 1> T150Tables{{{TableId::SGrid1, Apartments}}};
// The system key table is listed after the apartment table. Its input target, 2, comes from its
// SmallKeyTable spec.
inline constexpr std::array<TableTerm, 2> PKU512TTables{
    {{TableId::SGrid1, Apartments}, {TableId::StringGrid1, SystemKeys}}};
// Both fills use MaskEdit1 to MaskEdit3 for the service password, the system password and the
// general code.
inline constexpr std::array<FieldTerm, 3> T150Fields{
    {{FieldId::MaskEdit1, ServicePassword}, {FieldId::MaskEdit2, SystemPassword}, {FieldId::MaskEdit3, GeneralCode}}};

// The concierge apartment of type 9 is the record's concierge number, which its chip carries;
// the field shows what the chip will get.
// clang-format off
inline constexpr std::array<SettingSpin, 3> PKU512TSpins{{
    {"CSpinEdit5", SpinValue::LockTime, {1, 20, 5}, SpinInput::ButtonsAndDigits,
     "Label32", {"Время открывания замка", "unlocked state"}, LockTime},
    {"CSpinEdit6", SpinValue::Volume, {1, 9, 7}, SpinInput::ButtonsAndDigits,
     "Label33", {"Уровень громкости", "volume"}, Volume},
    {"CSpinEdit7", SpinValue::ConciergeNumber, {1, 400, 1}, SpinInput::ButtonsAndDigits,
     "Label34", {"Консьерж", "concierge"}, {"Консьерж", "Concierge"}},
}};
// clang-format on

inline constexpr std::array<ReportPart, 4> T150Report{{
    ServicePasswordLine(FieldId::MaskEdit1),
    GeneralCodeLine(FieldId::MaskEdit3),
    Text(SixKeysRu, "№ app.\tcode\tkey 1\t\tkey 2\t\tkey 3\t\tkey 4\t\tkey 5\t\tkey 6\n"),
    AllRows(TableId::SGrid1, RowPrefix::ApartmentFromZero),
}};
// Repeats T150's four parts by index so that both reports open the same way. It then adds the
// system key column with an empty text after it.
inline constexpr std::array<ReportPart, 5> PKU512TReport{{
    T150Report[0],
    T150Report[1],
    T150Report[2],
    T150Report[3],
    KeyColumn("Системные ключи:\n", "System keys:\n", TableId::StringGrid1, ""),
}};

// Passes no hidden box name to its configuration, so all seven boxes show, CB4 among them.
inline constexpr PageFamily T150{
    .id = Fill::T150,
    .fillName = "ShowT150Page",
    .page = PageId::TabSheet1,
    .focus = FieldId::MaskEdit1,
    .codeTable = TableId::SGrid1,
    .tables = T150Tables,
    .fields = T150Fields,
    .masterKey = std::nullopt,
    .receivers = Only(SGrid1Receiver),
    .configuration = ApartmentConfiguration,
    .spins = {},
    .report = T150Report,
};

// The lock opening time is a spin edit of its own here, so its box is hidden.
inline constexpr PageFamily PKU512T{
    .id = Fill::PKU512T,
    .fillName = "ShowPKU512TPage",
    .page = PageId::TabSheet1,
    .focus = FieldId::MaskEdit1,
    .codeTable = TableId::SGrid1,
    .tables = PKU512TTables,
    .fields = T150Fields,
    .masterKey = std::nullopt,
    .receivers = {InputTargetFamily::PKU512T,
                  {{{1, &SGrid1Receiver}, {2, &StringGrid1Receiver}, NoEntry}},
                  &PKU512TOther},
    .configuration = {"GroupBox3", ApartmentBoxes, "CB4", true},
    .spins = PKU512TSpins,
    .report = PKU512TReport,
};

} // namespace families
