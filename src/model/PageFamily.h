#pragma once
// One descriptor per page family: everything the program knows of a page as one fill shows it.
// The page it fills and the control it focuses, the tables and fields it shows with the captions
// the difference list and the key finder name them by, the receivers of captured keys, the table
// individual codes are filled into, the configuration group with its boxes, the spin edits with
// their labels and captions, and the data part of its report. Each family's descriptor is written
// in one header of model/families/ and registered once in model/PageFamilies.cpp, a table indexed
// by Fill. The view that shows a family's page is its row of the page table in app/PageLookup.

#include "model/FieldSpecs.h"
#include "model/KeyReceiver.h"
#include "model/Language.h"
#include "model/PageDispatch.h"
#include "model/PageIds.h"
#include "model/PageSettings.h"
#include "model/ReportLayout.h"
#include "model/TableSpecs.h"

#include <optional>
#include <span>

struct TableTerm {
    TableId table;
    Bilingual caption;
};
struct FieldTerm {
    FieldId field;
    Bilingual caption;
};

struct PageFamily {
    Fill id;
    const char* fillName; // the fill routine, as messages and benchmarks name it
    PageId page;          // the page it fills
    FocusControl focus;   // the control the fill gives the input focus
    // The table "fill individual codes" fills; unset: the page has none and the fill leaves the
    // command as it was.
    std::optional<TableId> codeTable;
    std::span<const TableTerm> tables; // in the page's order
    std::span<const FieldTerm> fields; // the masked fields, in the page's order
    std::optional<FieldId> masterKey;  // the master key field
    FamilyReceivers receivers;
    ConfigGroupTexts configuration;
    std::span<const SettingSpin> spins; // in fill order
    std::span<const ReportPart> report; // the data part of the report

    // "Fill individual codes" (N5) after the fill.
    constexpr After fillCodes() const { return codeTable ? After::On : After::Keep; }
};

// The InputTarget value that makes the master key field of `family` receive captured keys.
constexpr int MasterKeyTargetOf(const PageFamily& family)
{
    for (const TargetReceiver& entry : family.receivers.receivers)
        if (entry.receiver && family.masterKey && entry.receiver->control.field == family.masterKey)
            return entry.target;
    return -1;
}

const PageFamily& PageFamilyOf(Fill fill);
// Every family, in Fill order.
std::span<const PageFamily> PageFamilies();

// Words the families share in their captions.
namespace family_terms {
inline constexpr Bilingual Apartments{"Квартиры", "Apartments"};
inline constexpr Bilingual ServicePassword{"Пароль сервисный", "Service password"};
inline constexpr Bilingual SystemPassword{"Пароль системный", "System password"};
inline constexpr Bilingual GeneralCode{"Общий код", "General code"};
inline constexpr Bilingual GuardKeys{"Ключи охраны", "Guard keys"};
inline constexpr Bilingual SystemKeys{"Системные ключи", "System keys"};
inline constexpr Bilingual IndividualKeys{"Индивидуальные ключи", "Individual keys"};
inline constexpr Bilingual LockTime{"Время открывания замка, сек", "Unlocked state, sec"};
inline constexpr Bilingual Volume{"Уровень громкости", "Volume"};
inline constexpr Bilingual ConciergeApartment{"Номер квартиры консьержа", "Concierge apartment number"};
inline constexpr ConfigGroupTexts NoConfiguration{nullptr, {}, nullptr, false};
} // namespace family_terms
