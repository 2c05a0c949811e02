/*
 * Collects, for one record, the set of key texts and the set of "table/row:value" code strings
 * that its type's page shows, so that two records can be compared by counting the strings both
 * sets hold.
 */
#include "documents/RecordContent.h"

#include "documents/PageTerms.h"
#include "model/TableSpecs.h"
#include "model/TextForms.h"

namespace {

// Walks every row and each column from 1 up to, but not including, spec.columns. The code column
// yields a code string. Any other column that maps to a key slot yields that key's text.
void AddTable(const TableSpec& spec, const IntercomStore& store, RecordContent& content)
{
    for (int row = 1; row <= spec.rows; ++row) {
        for (int column = 1; column < spec.columns; ++column) {
            const CellRef cell{column, row};
            if (column == spec.codeColumn) {
                const std::optional<int> code = CodeOfRow(spec, row);
                if (!code) continue;
                const std::uint16_t value = store.Record.Codes[static_cast<std::size_t>(*code)];
                // Both the empty-digit marker and 0 count as unset here.
                if (value == EmptyDigitValue || value == 0) continue;
                // For example, value 42 in row 3 of a table named T gives "T/3:42". Keeping the
                // table and row in the string keeps equal values from different rows apart.
                content.codes.insert(QStringLiteral("%1/%2:%3").arg(QLatin1String(spec.name)).arg(row).arg(value));
            } else if (const std::optional<int> slot = SlotOfCell(spec, cell)) {
                const KeySlot& key = KeyOfSlot(store, spec, *slot);
                if (!key.isEmpty()) content.keys.insert(KeyText(key));
            }
        }
    }
}

} // namespace

int RecordContent::inCommonWith(const RecordContent& other) const
{
    int common = 0;
    // Matching is exact string equality. Both sides are sets, so the result lies between 0 and the
    // smaller of the two sizes.
    for (const QString& key : keys) common += other.keys.contains(key) ? 1 : 0;
    for (const QString& code : codes) common += other.codes.contains(code) ? 1 : 0;
    return common;
}

RecordContent ContentOf(const IntercomStore& store, TDeviceType type, bool ds1995)
{
    RecordContent content;
    const PageTerms terms = TermsOf(type, ds1995);
    for (const TableTerm& table : terms.tables) AddTable(TableSpecOf(table.table), store, content);
    // The master key shares the keys set, so a master key whose text equals a table key's text
    // counts once.
    if (terms.masterKeyField && !store.Record.MasterKey.isEmpty()) content.keys.insert(KeyText(store.Record.MasterKey));
    return content;
}
