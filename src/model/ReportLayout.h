#pragma once
// The pieces a page family's report part is made of (documents/Report writes them out): texts in
// the language of the moment, fields, key columns and rows of its tables. A family's descriptor
// lists its pieces.

#include "model/FieldSpecs.h"
#include "model/Language.h"
#include "model/TableSpecs.h"

// One piece of a report's data part.
enum class PartKind {
    Text,             // the format as it stands
    Field,            // the format with its %s replaced by the field's text
    KeyColumn,        // the heading, then column 1 of each row on a line of its own, then the trailer
    Rows,             // each row on a line: its prefix, then the columns' texts separated by tabs
    ThirtyKeysHeader, // the PKU-618 header, written out by the report itself
};

// What a row line begins with.
enum class RowPrefix {
    None,
    ApartmentFromZero, // "%02d\t" of row - 1
    RowNumber,         // "%02d\t" of the row
    KeyOnly,           // two blanks, a tab, four blanks, a tab: the G300 rows without apartment
};

struct ReportPart {
    PartKind kind;
    Bilingual text;  // Text, Field: the format; KeyColumn: the heading
    FieldId field{}; // Field
    TableId table{}; // KeyColumn, Rows
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 1;
    int lastColumn = 1;
    RowPrefix prefix = RowPrefix::None;
    const char* trailer = "";
};

namespace report_layout {

constexpr ReportPart Text(const char* ru, const char* en) { return {PartKind::Text, {ru, en}}; }
constexpr ReportPart Field(const char* ru, const char* en, FieldId field) { return {PartKind::Field, {ru, en}, field}; }
// Column 1 of every row of a one-column key table.
constexpr ReportPart KeyColumn(const char* ru, const char* en, TableId table, const char* trailer)
{
    return {PartKind::KeyColumn, {ru, en}, {}, table, 1, TableSpecOf(table).rows, 1, 1, RowPrefix::None, trailer};
}
constexpr ReportPart Rows(TableId table, int firstRow, int lastRow, int firstColumn, int lastColumn, RowPrefix prefix)
{
    return {PartKind::Rows, {"", ""}, {}, table, firstRow, lastRow, firstColumn, lastColumn, prefix};
}
// Every row of a table, from column 1 (the code or first key) to its last column.
constexpr ReportPart AllRows(TableId table, RowPrefix prefix)
{
    const TableSpec& spec = TableSpecOf(table);
    return Rows(table, 1, spec.rows, 1, spec.columns - 1, prefix);
}
inline constexpr ReportPart ThirtyKeysHeader{PartKind::ThirtyKeysHeader, {"", ""}};

constexpr ReportPart ServicePasswordLine(FieldId field)
{
    return Field("Сервисный пароль - %s\n", "Service password - %s\n", field);
}
constexpr ReportPart SystemPasswordLine(FieldId field)
{
    return Field("Системный пароль - %s\n", "System password - %s\n", field);
}
constexpr ReportPart GeneralCodeLine(FieldId field)
{
    return Field("Общий код доступа - %s\n\n", "General access code - %s\n\n", field);
}
inline constexpr ReportPart AccessKeys = Text("ключи доступа:\n\n", "access keys:\n\n");
constexpr ReportPart MasterKeyLine(FieldId field)
{
    return Field("мастер ключ - %s\n\n", "master key - %s\n\n", field);
}

inline constexpr const char* SixKeysRu = "№ кв.\tкод\tключ1\t\tключ2\t\tключ3\t\tключ4\t\tключ5\t\tключ6\n";
inline constexpr ReportPart SixKeysHeader =
    Text(SixKeysRu, "N ap.\tcode\tkey 1\t\tkey 2\t\tkey 3\t\tkey 4\t\tkey 5\t\tkey 6\n");

} // namespace report_layout
