/*
 * Exposes the page family descriptors of PageFamilyRows, indexed by Fill, and checks every row at
 * compile time. A family may name only controls it shows. A receiving table must set the
 * InputTarget its receiver is picked by. Every caption must be present in both languages, and a
 * hidden box must be one of the family's boxes. Every family must show a table and have a report
 * part, and a master key field must be among its receivers. A faulty row therefore fails the
 * build.
 */
#include "model/PageFamily.h"

#include "model/PageFamilyRows.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr const auto& Families = PageFamilyRows;

constexpr bool Shows(const PageFamily& family, TableId table)
{
    // A table counts as shown when one of the family's table terms names it.
    return std::ranges::any_of(family.tables, [table](const TableTerm& term) { return term.table == table; });
}
constexpr bool Shows(const PageFamily& family, FieldId field)
{
    // The master key field counts as shown alongside the masked fields.
    return family.masterKey == field ||
           std::ranges::any_of(family.fields, [field](const FieldTerm& term) { return term.field == field; });
}

// Every control a family names besides its tables and fields is one of them: the table codes are
// filled into, the control the fill focuses, and the controls its receivers store keys in.
constexpr bool NamesOnlyItsOwnControls(const PageFamily& family)
{
    if (family.codeTable && !Shows(family, *family.codeTable)) return false;
    if (const TableId* table = std::get_if<TableId>(&family.focus); table && !Shows(family, *table)) return false;
    if (const FieldId* field = std::get_if<FieldId>(&family.focus); field && !Shows(family, *field)) return false;
    // The otherwise receiver plus the three entries, four in all. Null pointers from NoEntry are
    // skipped below, and so are receivers with neither a table nor a field, such as Nowhere.
    std::array<const KeyReceiver*, 4> receivers{family.receivers.otherwise};
    for (std::size_t i = 0; i < family.receivers.receivers.size(); ++i)
        receivers[i + 1] = family.receivers.receivers[i].receiver;
    for (const KeyReceiver* receiver : receivers) {
        if (!receiver) continue;
        if (receiver->control.table && !Shows(family, *receiver->control.table)) return false;
        if (receiver->control.field && !Shows(family, *receiver->control.field)) return false;
    }
    return true;
}
static_assert(std::ranges::all_of(Families, NamesOnlyItsOwnControls),
              "a family's code table, focus and receivers are tables and fields the family shows");

// A family without a caption for a table, a field, a box or a spin edit would show an empty one.
constexpr bool Captioned(Bilingual text) { return text.ru && text.en && text.ru[0] != '\0' && text.en[0] != '\0'; }
constexpr bool EverythingCaptioned(const PageFamily& family)
{
    return std::ranges::all_of(family.tables, [](const TableTerm& term) { return Captioned(term.caption); }) &&
           std::ranges::all_of(family.fields, [](const FieldTerm& term) { return Captioned(term.caption); }) &&
           std::ranges::all_of(family.spins,
                               [](const SettingSpin& spin) {
                                   // A spin also needs its label text and its label.
                                   return Captioned(spin.caption) && Captioned(spin.labelText) && spin.label;
                               }) &&
           (!family.configuration.shown ||
            std::ranges::all_of(family.configuration.boxes, [](const ConfigBoxTexts& box) {
                return Captioned(box.checked) && Captioned(box.unchecked);
            }));
}
// Entering a receiving table sets its family's InputTarget to the value that picks that table.
constexpr bool EnteringATablePicksItsReceiver(const PageFamily& family)
{
    // A family with a single receiver has no InputTarget to keep in step.
    if (family.receivers.family == InputTargetFamily::None) return true;
    for (const TargetReceiver& entry : family.receivers.receivers) {
        if (!entry.receiver || !entry.receiver->control.table) continue;
        const TableSpec& spec = TableSpecOf(*entry.receiver->control.table);
        // For example, an entry with target 2 needs its table's spec to carry this family's
        // targetFamily and an inputTarget of 2. Otherwise entering the table would pick a
        // different receiver.
        if (spec.targetFamily != family.receivers.family || spec.inputTarget != entry.target) return false;
    }
    return true;
}
static_assert(std::ranges::all_of(Families, EnteringATablePicksItsReceiver),
              "a receiving table's InputTarget is the one its family's receivers are picked by");

static_assert(std::ranges::all_of(Families, EverythingCaptioned), "every table, field, box and spin has its caption");
static_assert(std::ranges::all_of(Families,
                                  [](const PageFamily& family) {
                                      return !family.configuration.hiddenBox ||
                                             HasBox(family.configuration, family.configuration.hiddenBox);
                                  }),
              "a hidden box is one of its family's boxes");
static_assert(std::ranges::all_of(Families,
                                  [](const PageFamily& family) {
                                      return !family.tables.empty() && !family.report.empty();
                                  }),
              "every family shows a table and has a report part");
static_assert(std::ranges::all_of(Families,
                                  [](const PageFamily& family) {
                                      // MasterKeyTargetOf must return a non-negative value, that
                                      // is, some receiver of the family stores into the master key
                                      // field.
                                      return !family.masterKey || MasterKeyTargetOf(family) >= 0;
                                  }),
              "a master key field is one of its family's receivers");

} // namespace

// Returns the descriptor at the index equal to the fill's value.
const PageFamily& PageFamilyOf(Fill fill) { return RowOf(Families, fill); }

// Every family descriptor, in row order.
std::span<const PageFamily> PageFamilies() { return Families; }
