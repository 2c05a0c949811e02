/*
 * Lists how two stores differ in the terms of a device type's page. Each table cell holding a key
 * or code, each field, the master key, each configuration box and each spin value that differs
 * becomes one DifferenceItem, in that order. DifferenceText renders an item as one line in the
 * chosen language. Separately, CompareImages and ByteDifferenceText compare two raw byte images
 * address by address, with no page terms involved.
 */
#include "documents/RecordDifference.h"

#include "documents/PageTerms.h"
#include "model/FieldSpecs.h"
#include "model/TextForms.h"


#include <algorithm>
#include <cstring>
#include <span>

namespace {

// Emptiness before the change decides first. Was empty gives Added; otherwise now empty gives
// Removed; otherwise Changed.
Change ChangeOf(bool wasEmpty, bool isEmpty)
{
    if (wasEmpty) return Change::Added;
    return isEmpty ? Change::Removed : Change::Changed;
}

// The texts of a changed cell or field: nothing stands for an empty key or code.
void SetTexts(DifferenceItem& item, QString before, QString after)
{
    // Added leaves `before` empty and Removed leaves `after` empty, so ChangeWords quotes only the
    // text that exists.
    if (item.change != Change::Added) item.before = std::move(before);
    if (item.change != Change::Removed) item.after = std::move(after);
}

void CompareTable(const TableTerm& term, const IntercomStore& before, const IntercomStore& after,
                  std::vector<DifferenceItem>& items)
{
    const TableSpec& spec = TableSpecOf(term.table);
    for (int row = 1; row <= spec.rows; ++row) {
        for (int column = 1; column < spec.columns; ++column) {
            const CellRef cell{column, row};
            // Every item starts as a key change; the code branch below overwrites the subject and
            // the change.
            DifferenceItem item{DifferenceSubject::Key, Change::Changed, spec.name, cell, term.caption};
            if (column == spec.codeColumn) {
                const std::optional<int> code = CodeOfRow(spec, row);
                // A row of the code column with no code behind it has nothing to compare.
                if (!code) continue;
                const std::uint16_t was = before.Record.Codes[static_cast<std::size_t>(*code)];
                const std::uint16_t is = after.Record.Codes[static_cast<std::size_t>(*code)];
                // Equal code values, including two empty ones, produce no item.
                if (was == is) continue;
                item.subject = DifferenceSubject::Code;
                // Only EmptyDigitValue counts as an empty code here.
                item.change = ChangeOf(was == EmptyDigitValue, is == EmptyDigitValue);
            } else {
                const std::optional<int> slot = SlotOfCell(spec, cell);
                // Cells that map to no key slot are skipped.
                if (!slot) continue;
                const KeySlot& was = KeyOfSlot(before, spec, *slot);
                const KeySlot& is = KeyOfSlot(after, spec, *slot);
                if (was == is) continue;
                item.change = ChangeOf(was.isEmpty(), is.isEmpty());
            }
            // The apartment, row and key number shown are taken from the before store.
            const CellPlace place = PlaceOfCell(before, spec, cell);
            item.apartment = place.apartment;
            item.row = place.row;
            item.keyNumber = place.keyNumber;
            // Both texts come from CellText on their own store, so they read as the page would
            // show them.
            SetTexts(item, CellText(before, spec, cell), CellText(after, spec, cell));
            items.push_back(std::move(item));
        }
    }
}

void CompareFields(std::span<const FieldTerm> fields, const TIntercomData& before, const TIntercomData& after,
                   std::vector<DifferenceItem>& items)
{
    for (const FieldTerm& term : fields) {
        const FieldSpec& spec = FieldSpecOf(term.field);
        const QString was = FieldText(before, spec);
        const QString is = FieldText(after, spec);
        // Fields are compared by their text, so two values that print alike count as unchanged. A
        // field item always says Changed, has no cell ({-1, -1}), uses -1 for apartment and row,
        // and carries both texts.
        if (was != is)
            items.push_back(
                {DifferenceSubject::Field, Change::Changed, spec.name, {-1, -1}, term.caption, -1, -1, 0, was, is});
    }
}

void CompareMasterKey(const char* field, const TIntercomData& before, const TIntercomData& after,
                      std::vector<DifferenceItem>& items)
{
    // A null field name means the page shows no master key, so nothing is compared.
    if (!field || before.MasterKey == after.MasterKey) return;
    DifferenceItem item{DifferenceSubject::MasterKey,
                        ChangeOf(before.MasterKey.isEmpty(), after.MasterKey.isEmpty()),
                        field,
                        {-1, -1},
                        MasterKeyCaption};
    SetTexts(item, KeyText(before.MasterKey), KeyText(after.MasterKey));
    items.push_back(std::move(item));
}

void CompareSettings(const PageTerms& terms, const TIntercomData& before, const TIntercomData& after,
                     std::vector<DifferenceItem>& items)
{
    for (const ConfigBoxTexts& box : terms.boxes) {
        // The box named by hiddenBox, matched by strcmp on the name, is never reported.
        if (terms.hiddenBox && std::strcmp(box.name, terms.hiddenBox) == 0) continue;
        const bool was = ConfigBoxChecked(before, box);
        const bool is = ConfigBoxChecked(after, box);
        if (was == is) continue;
        DifferenceItem item{DifferenceSubject::Setting, Change::Changed, box.name};
        // A setting item holds the box's captions for its two states rather than the booleans, so
        // the text reads like the page.
        item.settingBefore = was ? box.checked : box.unchecked;
        item.settingAfter = is ? box.checked : box.unchecked;
        items.push_back(std::move(item));
    }
    for (const SettingSpin& term : terms.values) {
        // Spin values are compared as integers and reported as their decimal texts.
        const int was = SpinRecordValue(before, term.value);
        const int is = SpinRecordValue(after, term.value);
        if (was != is)
            items.push_back({DifferenceSubject::Value,
                             Change::Changed,
                             term.spinEdit,
                             {-1, -1},
                             term.caption,
                             -1,
                             -1,
                             0,
                             QString::number(was),
                             QString::number(is)});
    }
}

QString ChangeWords(const DifferenceItem& item, Language language)
{
    switch (item.change) {
    // Added quotes only the new text and Removed only the old one.
    case Change::Added: return Tr(language, "добавлено %1", "added %1").arg(item.after);
    case Change::Removed: return Tr(language, "удалено %1", "removed %1").arg(item.before);
    case Change::Changed: break;
    }
    // Changed leaves the switch and reaches this line, quoting both texts around the arrow.
    return Tr(language, "изменено %1 → %2", "changed %1 → %2").arg(item.before, item.after);
}

} // namespace

std::vector<DifferenceItem> CompareRecords(const IntercomStore& before, const IntercomStore& after, TDeviceType type,
                                           bool ds1995)
{
    std::vector<DifferenceItem> items;
    const PageTerms terms = TermsOf(type, ds1995);
    // Tables are compared in the page's order, then fields, master key and settings. This fixes
    // the order of the returned items.
    for (const TableTerm& table : terms.tables) CompareTable(table, before, after, items);
    CompareFields(terms.fields, before.Record, after.Record, items);
    CompareMasterKey(terms.masterKeyField, before.Record, after.Record, items);
    CompareSettings(terms, before.Record, after.Record, items);
    return items;
}

QString DifferenceText(const DifferenceItem& item, Language language)
{
    switch (item.subject) {
    case DifferenceSubject::Key:
    case DifferenceSubject::Code:
        // A key or code line reads "caption, cell words: change". CellWords is told whether the
        // cell is a code so it can word the place accordingly.
        return QStringLiteral("%1, %2: %3")
            .arg(item.caption.in(language),
                 CellWords({item.apartment, item.row, item.keyNumber}, item.subject == DifferenceSubject::Code,
                           language),
                 ChangeWords(item, language));
    case DifferenceSubject::Field:
    case DifferenceSubject::MasterKey:
    case DifferenceSubject::Value:
        return QStringLiteral("%1: %2").arg(item.caption.in(language), ChangeWords(item, language));
    case DifferenceSubject::Setting:
        return Tr(language, "Конфигурация: «%1» → «%2»", "Configuration: \"%1\" → \"%2\"")
            .arg(item.settingBefore.in(language), item.settingAfter.in(language));
    }
    // Reached only for a subject value outside the listed ones; it yields an empty text.
    return {};
}

ImageDifference CompareImages(const QByteArray& before, const QByteArray& after)
{
    const auto byteAt = [](const QByteArray& image, qsizetype address) {
        // An address past the end of the shorter image reads as 0xFF. For example, a 4-byte image
        // against a 6-byte one ending in FF FF shows no difference at 4 and 5, while a 00 at
        // address 4 shows as FF -> 00.
        return static_cast<std::uint8_t>(address < image.size() ? image[address] : '\xFF');
    };
    ImageDifference difference;
    // Every address up to the longer image's size is visited, so an empty image against a full one
    // reports each non-0xFF byte.
    const qsizetype size = std::max(before.size(), after.size());
    for (qsizetype address = 0; address < size; ++address) {
        const std::uint8_t was = byteAt(before, address);
        const std::uint8_t is = byteAt(after, address);
        if (was != is) difference.bytes.push_back({static_cast<int>(address), was, is});
    }
    return difference;
}

QString ByteDifferenceText(const ByteDifference& difference)
{
    // Address 0x1A going from 00 to FF prints "0x001A: 00 -> FF". The widths are minimums, so
    // addresses above 0xFFFF print more digits.
    return QString::asprintf("0x%04X: %02X -> %02X", difference.address, difference.before, difference.after);
}
