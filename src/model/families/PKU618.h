/*
 * Describes the PKU-618 page: one apartment table and a master key field, plus three configuration
 * boxes, a lock time spin and a report. Both key receivers work under the PKU-618's own slot
 * bounds. The table receiver and the Edit3 receiver share PKU618Scope, so a key is tested for
 * duplicates over the same 481 slots whichever of the two it is entered into. The family names
 * Edit3 as its master key and sets no focus field and no code table.
 */
#pragma once
// TabSheet3, the PKU-618: forty apartments of thirty keys, the system area and the configuration.
// Included only by model/PageFamilies.cpp, which registers the descriptors.

#include "model/families/FamilyTerms.h"

namespace families {

// The PKU-618 tests and searches slots 0 to 480 and wraps its advance above slot 479: bounds of
// its own, not its table's 1200 slots.
inline constexpr DuplicateScope PKU618Scope{
    .area = KeyArea::Slots, .keySlots = 481, .headerSlots = 0, .masterKey = false};
// Written out member by member, with the bounds from the comment above set by hand. The key count
// is capped at 479, and a key already stored elsewhere answers with a beep, where PKU512S uses the
// stored sound.
inline constexpr KeyReceiver SGrid5Receiver{.kind = ReceiverKind::Table,
                                            .control = TableId::SGrid5,
                                            .duplicates = PKU618Scope,
                                            .modified = AfterDuplicateTest,
                                            .lastSlot = 479,
                                            .afterLast = Wrap,
                                            .searchLast = 480,
                                            .elsewhere = AsAfterSelected,
                                            .lastKeyRow = 0,
                                            .keyCountCap = 479,
                                            .storedElsewhere = KeySound::Beep};
inline constexpr KeyReceiver Edit3Receiver =
    Single(ReceiverKind::MasterKey, FieldId::Edit3, PKU618Scope, AfterDuplicateTest);

// clang-format off
inline constexpr std::array<ConfigBoxTexts, 3> PKU618Boxes{{
    {"CheckBox6", 2,
     {"Разрешено программирование ключей с трубки", "enable keys memorizing using subscriber devices"},
     {"Запрещено программирование ключей с трубки", "disable keys memorizing using subscriber device"},
     {" программирование ключей с трубки (выбрано - разрешено/пусто - запрещено)",
      "keys memorizing using subscriber device (selected - enabled/deselected - disabled)"},
     {"Разрешено программирование ключей с трубки", "enable keys memorizing using subscriber device"}},
    {"CheckBox7", 1, {"высший приоритет", "high priority"}, {"низший приоритет", "low priority"},
     {"приоритет (выбрано - высший приоритет/пусто - низший)", "priority (selected - high/deselected - low)"}},
    {"CheckBox8", 0, {"тип замка - ML", "lock type - ML"}, {"тип замка - EL", "lock type - EL"},
     {"тип замка (выбрано - ML/пусто - EL)", "lock type (selected - ML/deselected - EL)"}},
}};
// clang-format on

inline constexpr std::array<TableTerm, 1> PKU618Tables{{{TableId::SGrid5, Apartments}}};
inline constexpr std::array<FieldTerm, 1> PKU618Fields{{{FieldId::MaskEdit7, ConciergeApartment}}};
// The lock time runs from 1 to 12 seconds and is kept as LockTimeWord. PKU512S instead uses the
// LockTime value with a range of 1 to 20.
inline constexpr std::array<SettingSpin, 1> PKU618Spins{{
    {"CSpinEdit1",
     SpinValue::LockTimeWord,
     {1, 12, 1},
     SpinInput::ButtonsOnly,
     "Label2",
     {"Установка времени открывания замка, сек", "unlocked state, sec"},
     LockTime},
}};

// The system key from Edit3 and the concierge apartment from MaskEdit7 each get their own line.
// Then come the thirty-key header and the table between bounds 1–16 and 1–30, each line led by its
// row number rather than an apartment counted from zero.
inline constexpr std::array<ReportPart, 4> PKU618Report{{
    Field("системный ключ - %s\n\n", "system key - %s\n\n", FieldId::Edit3),
    Field("Номер квартиры консьержа - %s\n\n", "apartment number for concierge call - %s\n\n", FieldId::MaskEdit7),
    ThirtyKeysHeader,
    Rows(TableId::SGrid5, 1, 16, 1, 30, RowPrefix::RowNumber),
}};

inline constexpr PageFamily PKU618{
    .id = Fill::PKU618,
    .fillName = "ShowPKU618Page",
    .page = PageId::TabSheet3,
    .focus = std::monostate{},
    .codeTable = std::nullopt,
    .tables = PKU618Tables,
    .fields = PKU618Fields,
    .masterKey = FieldId::Edit3,
    // The master key field is InputTarget 1, the apartment table 0.
    .receivers = {InputTargetFamily::PKU618, {{{0, &SGrid5Receiver}, {1, &Edit3Receiver}, NoEntry}}, &NoReceiver},
    .configuration = {"GroupBox2", PKU618Boxes, nullptr, true},
    .spins = PKU618Spins,
    .report = PKU618Report,
};

} // namespace families
