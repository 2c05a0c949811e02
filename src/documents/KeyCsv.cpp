/*
 * Turns a page's key tables into CSV text and reads such text back into the record. Export walks
 * each table of the page row by row and key column by key column, writing one line for each slot
 * that holds a key, through AppendLine, which quotes fields with CsvField. Import hands the bytes
 * to ReadCsv, which picks the separator by testing the first record with NamesAKeyPlace.
 * HeaderColumns then maps column names to positions, and a KeyImporter built over that map judges
 * each later record in turn and stores accepted keys into the store it holds. Each line yields a
 * KeyLineReport, and KeyLineText and KeyCsvRefusalText put reports and refusals into words.
 */
#include "documents/KeyCsv.h"

#include "documents/CsvReader.h"
#include "documents/PageTerms.h"
#include "model/KeyIdentifier.h"
#include "model/TableSpecs.h"
#include "model/TextForms.h"
#include "model/KeyStore.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// The columns of the file, in the order export writes them.
enum Column : std::size_t {
    TableColumn,
    ApartmentColumn,
    RowColumn,
    KeyNumberColumn,
    SlotColumn,
    KeyColumn,
    CodeColumn
};
// HeaderColumns matches these names after trimming and lowering, and export writes them as its
// header. Column values index this array, so the two must keep the same order. The header word
// "column" is KeyNumberColumn, the key's number within its row, not a column of the table.
constexpr std::array<const char*, 7> Columns{"table", "apartment", "row", "column", "slot", "key", "code"};

// A field as it must stand in a CSV line: quoted, with its quotes doubled, when it holds a comma,
// a quote or a line break.
QString CsvField(const QString& text)
{
    // A carriage return counts as a line break too. A semicolon or tab stays unquoted, since
    // export always separates by comma.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Each quote is doubled inside the quoted field, so a"b is written as "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void AppendLine(QString& csv, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields) quoted << CsvField(field);
    // Lines end in CRLF; ParseRecord drops the carriage return when the file is read back.
    csv += quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

// The apartment column 0 of a row shows, or nothing for a key list or a row without one.
QString ApartmentOfRow(const IntercomStore& store, const TableSpec& spec, int row)
{
    // A row-number table has apartment labels only when its first block is wider than one column;
    // a one-column key list has none, as PlaceOfCell also treats it.
    const bool apartmentLabel = spec.label == RowLabel::ApartmentFromZero || spec.label == RowLabel::ApartmentFromOne ||
                                (spec.label == RowLabel::RowNumber && spec.blocks[0].width() > 1);
    return apartmentLabel ? CellText(store, spec, {0, row}) : QString();
}

// A key written as the cell shows it, the bytes' spaces optional; an empty key is no key.
std::optional<KeyBytes> KeyOfText(QString text, KeyTextOrder order)
{
    // Spaces are dropped first, so "1A 2B 3C" and "1A2B3C" both reach six characters; any other
    // length, empty included, gives no key.
    text.remove(QLatin1Char(' '));
    if (text.size() != 6) return std::nullopt;
    const std::optional<KeyBytes> key = TypedKeyOf(text, order);
    if (key && *key == KeyBytes{0xFF, 0xFF, 0xFF}) return std::nullopt;
    return key;
}

// Where each column stands in the file's lines, -1 for a column it does not have.
using ColumnIndex = std::array<int, Columns.size()>;

ColumnIndex HeaderColumns(const QStringList& header)
{
    ColumnIndex index;
    // -1 marks a column the header lacks; field() then reads it as empty text.
    index.fill(-1);
    for (int i = 0; i < header.size(); ++i) {
        // When two header cells carry the same name, the later one wins.
        const QString name = header[i].trimmed().toLower();
        for (std::size_t column = 0; column < Columns.size(); ++column)
            if (name == QLatin1String(Columns[column])) index[column] = i;
    }
    return index;
}

// A key's place needs its table, its key column, and its row or apartment.
bool NamesAKeyPlace(const ColumnIndex& index)
{
    // Slot and code are optional, and either row or apartment is enough.
    return index[TableColumn] >= 0 && index[KeyColumn] >= 0 && index[KeyNumberColumn] >= 0 &&
           (index[ApartmentColumn] >= 0 || index[RowColumn] >= 0);
}

// Reads the lines of one file into one record of one page.
class KeyImporter {
public:
    // The importer holds a reference to `store`, which must outlive it; every stored key changes
    // that store.
    KeyImporter(IntercomStore& store, KeyPage page, Language language, const ColumnIndex& index)
            : store_(store), page_(page), language_(language), index_(index)
    {
    }

    // Checks run in a fixed order and the first failure decides the report: open quote, table, key
    // text, apartment, row and column, cell, slot. Only a line that passes all of them reaches
    // store(), so a refused line leaves the record unchanged.
    KeyLineReport importLine(const CsvRecord& record)
    {
        if (record.unclosedQuote) return bad(record, Tr(language_, "кавычка не закрыта", "a quote is not closed"));
        const TableTerm* term = tableNamed(field(record, TableColumn));
        if (!term)
            return {record.line, KeyLineOutcome::OutOfRange,
                    Tr(language_, "на странице нет таблицы «%1»", "the page has no table \"%1\"")
                        .arg(field(record, TableColumn))};
        const TableSpec& spec = TableSpecOf(term->table);
        const std::optional<KeyBytes> key = KeyOfText(field(record, KeyColumn), spec.order);
        if (!key) return bad(record, Tr(language_, "«%1» не ключ", "\"%1\" is no key").arg(field(record, KeyColumn)));
        std::optional<int> row = number(record, RowColumn);
        const std::optional<int> apartmentRow = rowOfApartment(spec, field(record, ApartmentColumn));
        if (!field(record, ApartmentColumn).isEmpty() && !apartmentRow)
            return outOfRange(record, Tr(language_, "в таблице нет квартиры %1", "the table has no apartment %1")
                                          .arg(field(record, ApartmentColumn)));
        // An explicit row takes precedence; the apartment supplies the row only when the row field
        // is empty or unreadable.
        if (!row) row = apartmentRow;
        const std::optional<int> column = number(record, KeyNumberColumn);
        // When both are given they must agree: row 3 with an apartment found on row 4 is a bad
        // line.
        if (!row || !column || (apartmentRow && *apartmentRow != *row))
            return bad(record, Tr(language_, "строка, квартира или столбец не прочитаны",
                                  "row, apartment or column unreadable"));
        // The file counts keys from 1: with FirstKeyColumn 1, key number 2 is cell column 1 + 2 -
        // 1 = 2.
        const CellRef cell{FirstKeyColumn(spec) + *column - 1, *row};
        // Zero or negative row and column numbers give no slot without consulting SlotOfCell.
        const std::optional<int> slot = *column >= 1 && *row >= 1 ? SlotOfCell(spec, cell) : std::nullopt;
        if (!slot)
            return outOfRange(record, Tr(language_, "строка %1, столбец %2: нет такой ячейки ключа",
                                         "row %1, column %2: no such key cell")
                                          .arg(*row)
                                          .arg(*column));
        // The slot field only checks, never chooses: when present it must equal the slot the cell
        // maps to, and non-numeric text there also makes a bad line.
        if (!field(record, SlotColumn).isEmpty() && number(record, SlotColumn) != slot)
            return bad(record, Tr(language_, "ячейка показывает слот %1, а не %2", "the cell shows slot %1, not %2")
                                   .arg(*slot)
                                   .arg(field(record, SlotColumn)));
        return store(record.line, *term, spec, cell, *key);
    }

private:
    // Missing columns and records shorter than the header read as empty text.
    QString field(const CsvRecord& record, Column column) const
    {
        const int at = index_[column];
        return at >= 0 && at < record.fields.size() ? record.fields[at].trimmed() : QString();
    }

    std::optional<int> number(const CsvRecord& record, Column column) const
    {
        bool ok = false;
        const int value = field(record, column).toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }

    // A table by its caption in either language or by its object name.
    const TableTerm* tableNamed(const QString& name) const
    {
        // The first table in page order whose object name or caption in either language matches
        // wins.
        for (const TableTerm& term : PageTables(page_.type, page_.ds1995))
            if (name == QLatin1String(TableSpecOf(term.table).name) || name == term.caption.in(Language::Russian) ||
                name == term.caption.in(Language::English))
                return &term;
        return nullptr;
    }

    std::optional<int> rowOfApartment(const TableSpec& spec, const QString& apartment) const
    {
        if (apartment.isEmpty()) return std::nullopt;
        // Only labelled rows are searched, first match first; the apartment is compared as text
        // with what the label cell shows, not as a number.
        for (int row = 1; row <= spec.labelledRows; ++row)
            if (ApartmentOfRow(store_, spec, row) == apartment) return row;
        return std::nullopt;
    }

    KeyLineReport store(int line, const TableTerm& term, const TableSpec& spec, CellRef named, KeyBytes key)
    {
        InputTargets targets;
        // ReceiverOf chooses from these targets, which name only this table's input target within
        // its family.
        targets[spec.targetFamily] = spec.inputTarget;
        const KeyReceiver& receiver = ReceiverOf(page_.type, page_.ds1995, targets);
        // The duplicate test precedes the row limit and room checks, so a duplicate is reported
        // even for a full row.
        if (IsDuplicate(store_, receiver, key)) return {line, KeyLineOutcome::Duplicate, copyPlace(key)};
        // A lastKeyRow of 0 sets no limit; otherwise rows below it take no key.
        if (receiver.lastKeyRow != 0 && named.row > receiver.lastKeyRow)
            return {line, KeyLineOutcome::OutOfRange,
                    Tr(language_, "строка %1 не принимает ключей", "row %1 takes no key").arg(named.row)};
        // A header-row receiver stores by row alone; the others store into the chosen cell.
        const std::optional<CellRef> cell = freeCellOfRow(spec, named);
        // The selected cell is free, so the receiver stores the key there.
        const KeyStoreOutcome outcome = !cell ? KeyStoreOutcome{}
                                        : receiver.kind == ReceiverKind::HeaderRow
                                            ? StoreSingleKey(store_, receiver, &spec, cell->row, key)
                                            : StoreKey(store_, receiver, &spec, *cell, key);
        // No free cell in the row, or a receiver that stored nothing, becomes NoRoom.
        if (!outcome.storedCell) return {line, KeyLineOutcome::NoRoom, rowFull(spec, named.row)};
        const QString place = KeyCellPlace(store_, term, *outcome.storedCell, language_);
        if (*outcome.storedCell == named) return {line, KeyLineOutcome::Stored, place};
        // StoredElsewhere names both the cell taken and the key number the line asked for.
        return {line, KeyLineOutcome::StoredElsewhere,
                Tr(language_, "%1 (ключ %2 занят)", "%1 (key %2 was taken)")
                    .arg(place, QString::number(PlaceOfCell(store_, spec, named).keyNumber))};
    }

    // The named cell when it is free, else the first free key cell of its row.
    std::optional<CellRef> freeCellOfRow(const TableSpec& spec, CellRef named) const
    {
        const auto isFree = [&](CellRef cell) {
            const std::optional<int> slot = SlotOfCell(spec, cell);
            // A cell without a slot is never free.
            return slot && KeyOfSlot(store_, spec, *slot).isEmpty();
        };
        if (isFree(named)) return named;
        // Free cells are sought left to right from the first key column of the named row only.
        for (int column = FirstKeyColumn(spec); column < spec.columns; ++column)
            if (isFree({column, named.row})) return CellRef{column, named.row};
        return std::nullopt;
    }

    QString rowFull(const TableSpec& spec, int row) const
    {
        // The wording follows whether the row shows an apartment.
        return ApartmentOfRow(store_, spec, row).isEmpty() ? Tr(language_, "строка заполнена", "row full")
                                                           : Tr(language_, "квартира заполнена", "apartment full");
    }

    // Where the copy that made the key a duplicate lies: a cell of the page, the master key, or a
    // slot no table shows.
    QString copyPlace(KeyBytes key) const
    {
        // Search order: cells of the page, the master key, key slots, extension slots, header
        // slots; the first hit is named, and empty text comes back when nothing holds the key.
        for (const TableTerm& term : PageTables(page_.type, page_.ds1995)) {
            const TableSpec& spec = TableSpecOf(term.table);
            for (int row = 1; row <= spec.rows; ++row)
                for (int column = FirstKeyColumn(spec); column < spec.columns; ++column)
                    if (const auto slot = SlotOfCell(spec, {column, row});
                        slot && HoldsKey(KeyOfSlot(store_, spec, *slot), key))
                        return KeyCellPlace(store_, term, {column, row}, language_);
        }
        if (HoldsKey(store_.Record.MasterKey, key)) return Tr(language_, "мастер-ключ", "master key");
        const auto inArea = [&](std::span<const KeySlot> area) -> std::optional<int> {
            const auto found =
                std::find_if(area.begin(), area.end(), [&](const KeySlot& slot) { return HoldsKey(slot, key); });
            return found == area.end() ? std::nullopt : std::optional<int>(int(found - area.begin()));
        };
        if (const auto slot = inArea(store_.Record.KeySlots)) return Tr(language_, "слот %1", "slot %1").arg(*slot);
        if (const auto slot = inArea(store_.ExtensionKeySlots)) return Tr(language_, "слот %1", "slot %1").arg(*slot);
        // Header keys are counted from 1, the other slots from 0.
        if (const auto slot = inArea(store_.Record.HeaderKeySlots))
            return Tr(language_, "ключ заголовка %1", "header key %1").arg(*slot + 1);
        return {};
    }

    KeyLineReport bad(const CsvRecord& record, const QString& why) const
    {
        return {record.line, KeyLineOutcome::BadLine, why};
    }
    KeyLineReport outOfRange(const CsvRecord& record, const QString& why) const
    {
        return {record.line, KeyLineOutcome::OutOfRange, why};
    }

    IntercomStore& store_;
    KeyPage page_;
    Language language_;
    ColumnIndex index_;
};

} // namespace

// The column field is the key number counted from 1, and slot is written only as a check, matching
// what import reads back.
QByteArray ExportKeyCsv(const IntercomStore& store, KeyPage page, Language language)
{
    QString csv;
    QStringList header;
    for (const char* column : Columns) header << QLatin1String(column);
    AppendLine(csv, header);
    for (const TableTerm& term : PageTables(page.type, page.ds1995)) {
        const TableSpec& spec = TableSpecOf(term.table);
        for (int row = 1; row <= spec.rows; ++row) {
            for (int column = FirstKeyColumn(spec); column < spec.columns; ++column) {
                const std::optional<int> slot = SlotOfCell(spec, {column, row});
                if (!slot || KeyOfSlot(store, spec, *slot).isEmpty()) continue;
                // A code column of -1 means the table has no code.
                const QString code = spec.codeColumn >= 0 ? CellText(store, spec, {spec.codeColumn, row}) : QString();
                // The caption is written in `language`; import accepts either language or the
                // object name, so a file reads back under the other language too.
                AppendLine(csv, {term.caption.in(language), ApartmentOfRow(store, spec, row), QString::number(row),
                                 QString::number(column - FirstKeyColumn(spec) + 1), QString::number(*slot),
                                 CellText(store, spec, {column, row}), code});
            }
        }
    }
    // The byte order mark tells a spreadsheet program the text is UTF-8.
    return "\xEF\xBB\xBF" + csv.toUtf8();
}

bool KeyCsvImport::allStoredAsNamed() const
{
    // False whenever the file was refused; with no refusal, an empty line list counts as all
    // stored.
    return !fileError && std::all_of(lines.begin(), lines.end(),
                                     [](const KeyLineReport& line) { return line.outcome == KeyLineOutcome::Stored; });
}

KeyCsvImport ImportKeyCsv(const QByteArray& csv, IntercomStore& store, KeyPage page, Language language)
{
    KeyCsvImport result;
    const std::vector<CsvRecord> records =
        ReadCsv(csv, [](const QStringList& header) { return NamesAKeyPlace(HeaderColumns(header)); });
    if (records.empty()) {
        result.fileError = KeyCsvRefusal{0, Tr(language, "файл пуст", "the file is empty")};
        return result;
    }
    const CsvRecord& header = records.front();
    const ColumnIndex columns = HeaderColumns(header.fields);
    // ReadCsv falls back to a comma when no separator satisfies the header test, so this check
    // refuses such a file.
    if (!NamesAKeyPlace(columns)) {
        result.fileError = KeyCsvRefusal{
            header.line, Tr(language, "нет строки заголовка со столбцами table, row или apartment, column и key",
                            "no header line naming the columns table, row or apartment, column and key")};
        return result;
    }
    KeyImporter importer(store, page, language, columns);
    // Records are judged in file order, each stored before the next, so a later copy of an earlier
    // line's key is refused as a duplicate.
    for (auto record = records.begin() + 1; record != records.end(); ++record)
        result.lines.push_back(importer.importLine(*record));
    return result;
}

QString KeyLineText(const KeyLineReport& report, Language language)
{
    QString what;
    switch (report.outcome) {
    // Both outcomes share the wording; the detail tells where the key went and, when elsewhere,
    // which key was taken.
    case KeyLineOutcome::Stored:
    case KeyLineOutcome::StoredElsewhere: what = Tr(language, "записан: %1", "stored at %1"); break;
    case KeyLineOutcome::Duplicate:
        what = Tr(language, "отклонён, повтор ключа: %1", "refused, a duplicate of %1");
        break;
    case KeyLineOutcome::OutOfRange: what = Tr(language, "вне таблиц: %1", "out of range: %1"); break;
    case KeyLineOutcome::NoRoom: what = Tr(language, "отклонён: %1", "refused: %1"); break;
    case KeyLineOutcome::BadLine: what = Tr(language, "ошибка в строке: %1", "bad line: %1"); break;
    }
    return Tr(language, "строка %1: ", "line %1: ").arg(report.line) + what.arg(report.detail);
}

QString KeyCsvRefusalText(const QString& file, const KeyCsvRefusal& refusal, Language language)
{
    if (refusal.line == 0) return QStringLiteral("%1: %2").arg(file, refusal.reason);
    return Tr(language, "%1, строка %2: %3", "%1, line %2: %3")
        .arg(file, QString::number(refusal.line), refusal.reason);
}
