#pragma once
// The settings the pages show besides keys, codes and fields: the configuration boxes, one bit of
// the configuration byte each with a caption for either state, and the spin edits over record
// values. Each page family's descriptor lists its boxes and spin edits; the window builds them
// from there, and the record difference names a setting by the caption its box or spin shows.

#include "model/IntercomData.h"
#include "model/Language.h"

#include <span>
#include <string_view>

struct ConfigBoxTexts {
    const char* name;
    int bit;
    Bilingual checked;
    Bilingual unchecked;
    Bilingual hint;
    Bilingual checkedAfterClick{nullptr, nullptr}; // ru nullptr: as after a fill
    Bilingual uncheckedAfterClick{nullptr, nullptr};
};

// A page's configuration group: its object name and its boxes in the order it shows them.
struct ConfigGroupTexts {
    const char* name; // nullptr: the page has no configuration group
    std::span<const ConfigBoxTexts> boxes;
    const char* hiddenBox; // a box of `boxes` the family hides (its setting is shown otherwise); nullptr: none
    bool shown;            // false: the group is never shown and the difference list names none of its boxes
};

// True when `name` is the object name of one of the group's boxes.
constexpr bool HasBox(const ConfigGroupTexts& group, std::string_view name)
{
    for (const ConfigBoxTexts& box : group.boxes)
        if (name == box.name) return true;
    return false;
}

// Captions several pages give their configuration boxes, word for word the same.
namespace ConfigTexts {
// clang-format off
inline constexpr Bilingual BeepDisabled{"запрет звуковой сигнализации в УКП квартир при использовании DS1990A",
                                        "disable beep at subscriber device to signal DS1990A use"};
inline constexpr Bilingual BeepEnabled{"Разрешение звуковой сигнализации в УКП квартир при использовании DS1990A",
                                       "enable beep at subscriber device to signal DS1990A use"};
inline constexpr Bilingual IndividualCodesOn{"Разрешение индивидуальных кодов доступа (для всех квартир)",
                                             "enable individual access codes (for all ap.)"};
inline constexpr Bilingual IndividualCodesOff{"запрет индивидуальных кодов доступа (для всех квартир)",
                                              "disable individual access codes (for all ap.)"};
inline constexpr Bilingual GeneralCodeOn{"Разрешение общего кода доступа", "enable general access code"};
inline constexpr Bilingual GeneralCodeOff{"запрет общего кода доступа", "disable general access code"};
// clang-format on
} // namespace ConfigTexts

bool ConfigBoxChecked(const TIntercomData& record, const ConfigBoxTexts& box);

// The record values the spin edits show and store.
enum class SpinValue { LockTime, Volume, ConciergeNumber, LockTimeWord /* PKU-618, 16 bits */ };
int SpinRecordValue(const TIntercomData& record, SpinValue value);

struct SpinRange {
    int minimum;
    int maximum;
    int designValue; // shown before the first fill
};
enum class SpinInput { ButtonsOnly, ButtonsAndDigits };

// A spin edit over a record value with the label beside it on the page, and the caption the
// record difference names its setting by.
struct SettingSpin {
    const char* spinEdit; // object name of the spin edit
    SpinValue value;
    SpinRange range;
    SpinInput input;
    const char* label; // object name of the label beside it
    Bilingual labelText;
    Bilingual caption;
};
