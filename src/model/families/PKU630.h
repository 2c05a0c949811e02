#pragma once
// TabSheet4, the PKU-630: two hundred apartments with a hotel room column and three fields.
// Included only by model/PageFamilies.cpp, which registers the descriptors.

#include "model/families/FamilyTerms.h"

namespace families {

// Row 200 of the PKU-630 table takes no key.
inline constexpr KeyReceiver SGrid4Receiver = [] {
    KeyReceiver receiver = TableReceiver(TableId::SGrid4, SlotsOf(TableId::SGrid4), AfterDuplicateTest, Wrap,
                                         AsAfterSelected, KeySound::Beep);
    receiver.lastKeyRow = TableSpecOf(TableId::SGrid4).rows - 1;
    return receiver;
}();

// clang-format off
// Bit 4, the special key DS1991; its group is never shown, but fills and clicks keep the box true.
inline constexpr std::array<ConfigBoxTexts, 1> PKU630Boxes{{
    {"CB12", 4, {"Разрешение спецключа DS1991", "using key DS1991 - enable"},
     {"Запрет спецключа DS1991", "usinng key DS1991 - disable"}, {"", ""}},
}};

// clang-format on

inline constexpr std::array<TableTerm, 1> PKU630Tables{{{TableId::SGrid4, Apartments}}};
inline constexpr std::array<FieldTerm, 3> PKU630Fields{{{FieldId::MaskEdit6, {"Консьерж", "Concierge"}},
                                                        {FieldId::MaskEdit5, {"Пароль", "Password"}},
                                                        {FieldId::MaskEdit4, GeneralCode}}};

// The hotel column is the page's own: the report stops at the sixth key.
inline constexpr std::array<ReportPart, 5> PKU630Report{{
    Field("Консьерж - %s\n", "Concierge - %s\n", FieldId::MaskEdit6),
    Field("Пароль - %s\n", "Password - %s\n", FieldId::MaskEdit5),
    GeneralCodeLine(FieldId::MaskEdit4),
    SixKeysHeader,
    Rows(TableId::SGrid4, 1, 200, 1, 7, RowPrefix::ApartmentFromZero),
}};

inline constexpr PageFamily PKU630{
    .id = Fill::PKU630,
    .fillName = "ShowPKU630Page",
    .page = PageId::TabSheet4,
    .focus = FieldId::MaskEdit6,
    .codeTable = TableId::SGrid4,
    .tables = PKU630Tables,
    .fields = PKU630Fields,
    .masterKey = std::nullopt,
    .receivers = Only(SGrid4Receiver),
    .configuration = {"GroupBox1", PKU630Boxes, nullptr, false},
    .spins = {},
    .report = PKU630Report,
};

} // namespace families
