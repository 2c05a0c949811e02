/*
 * Builds the plain-text report of a record. It starts with an address block for filling in, then
 * adds the text of each report part of the type's page, in order. Field values and cell texts come
 * through a ReportSource; RecordReportSource reads them from a store and masks field values to
 * their digit count. The finished text gets CRLF line ends and is returned as Windows-1251 bytes.
 */
#include "documents/Report.h"

#include "model/FieldSpecs.h"
#include "model/ReportLayout.h"
#include "model/TableSpecs.h"
#include "model/TextForms.h"
#include "model/TypeName.h"


namespace {

QString AddressBlock(Language language)
{
    return Tr(language, "Адрес установки домофона: \n\nгород: \n\nулица: \n\nдом №\n\n\n",
              "Address installation doorphone: \n\ntown: \n\nstreet: \n\nhouse №\n\n\n");
}

// "№ кв.\tключ1\t\tключ2 ... ключ30\n" / "N ap.\tkey 1\t\t ... key 30\n".
QString ThirtyKeysHeader(Language language)
{
    QStringList keys;
    for (int key = 1; key <= 30; ++key)
        keys << (language == Language::Russian ? QStringLiteral("ключ%1") : QStringLiteral("key %1")).arg(key);
    // For example, in English the header starts "N ap.\tkey 1\t\tkey 2" and ends "key 30\n".
    return Tr(language, "№ кв.\t", "N ap.\t") + keys.join(QStringLiteral("\t\t")) + QLatin1Char('\n');
}

QString RowLine(const ReportPart& part, int row, const ReportSource& source)
{
    QString line;
    switch (part.prefix) {
    // ApartmentFromZero prints row 1 as "00" and row 12 as "11".
    case RowPrefix::ApartmentFromZero: line = QString::asprintf("%02d\t", row - 1); break;
    case RowPrefix::RowNumber: line = QString::asprintf("%02d\t", row); break;
    // KeyOnly puts blank space where the apartment columns would stand.
    case RowPrefix::KeyOnly: line = QStringLiteral("  \t    \t"); break;
    case RowPrefix::None: break;
    }
    QStringList cells;
    // Both firstColumn and lastColumn are included, with cells separated by tabs.
    for (int column = part.firstColumn; column <= part.lastColumn; ++column)
        cells << source.Cell(part.table, column, row);
    return line + cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString PartText(const ReportPart& part, Language language, const ReportSource& source)
{
    switch (part.kind) {
    case PartKind::Text: return part.text.in(language);
    case PartKind::ThirtyKeysHeader: return ThirtyKeysHeader(language);
    // Each "%s" in the part's text is replaced by the field's value.
    case PartKind::Field: return part.text.in(language).replace(QStringLiteral("%s"), source.Field(part.field));
    case PartKind::KeyColumn: {
        QString text = part.text.in(language);
        for (int row = part.firstRow; row <= part.lastRow; ++row)
            text += source.Cell(part.table, 1, row) + QLatin1Char('\n');
        return text + QLatin1String(part.trailer);
    }
    case PartKind::Rows: {
        QString text;
        for (int row = part.firstRow; row <= part.lastRow; ++row) text += RowLine(part, row, source);
        return text;
    }
    }
    return {};
}

} // namespace

// Keeps only digits, at most `digits` of them, and pads on the right with F. For example, "12-3"
// with 6 gives "123FFF", and "1234567" with 4 gives "1234".
QString MaskedFieldText(const QString& text, int digits)
{
    QString shown;
    for (const QChar c : text)
        if (c.isDigit() && shown.size() < digits) shown += c;
    return shown.leftJustified(digits, QLatin1Char('F'));
}

QString RecordReportSource::Field(FieldId field) const
{
    const FieldSpec& spec = FieldSpecOf(field);
    const QString text = FieldText(store_.Record, spec);
    // The master key's text passes through unmasked; every other field is masked to its spec's
    // digit count.
    return spec.value == FieldValue::MasterKey ? text : MaskedFieldText(text, spec.digits);
}

QString RecordReportSource::Cell(TableId table, int column, int row) const
{
    return CellText(store_, TableSpecOf(table), {column, row});
}

QByteArray ReportBytes(std::optional<TDeviceType> type, bool ds1995, Language language, const ReportSource& source)
{
    QString text = AddressBlock(language);
    // Without a type the report holds only the address block.
    if (type)
        for (const ReportPart& part : PageOf(*type, ds1995).report) text += PartText(part, language, source);
    // The line ends are converted after the text is assembled, so newlines inside part texts
    // become CRLF as well.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToWindows1251(text);
}
