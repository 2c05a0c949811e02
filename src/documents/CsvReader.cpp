#include "documents/CsvReader.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<QChar, 3> Separators{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};

// One record read from `at` on: where it ends, and the line after it.
struct ParsedRecord {
    CsvRecord record;
    qsizetype next;  // where the next record starts
    int nextLine;    // the line it starts on
    bool spansLines; // a quoted field took a line break
    bool quoteAtEnd; // the file ended inside a quoted field
};

ParsedRecord ParseRecord(const QString& text, qsizetype at, int line, QChar separator)
{
    ParsedRecord parsed{{line, {}}, at, line, false, false};
    QString field;
    bool quoted = false;
    bool fieldHasText = false; // a quote after text is a character of the field
    while (at < text.size()) {
        const QChar c = text[at++];
        if (quoted) {
            if (c == QLatin1Char('"') && at < text.size() && text[at] == QLatin1Char('"')) {
                field += c;
                ++at;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                if (c == QLatin1Char('\n')) {
                    ++line;
                    parsed.spansLines = true;
                }
                field += c;
            }
        } else if (c == QLatin1Char('"') && !fieldHasText) {
            quoted = true;
            fieldHasText = true;
            field.clear(); // blanks before the opening quote
        } else if (c == separator) {
            parsed.record.fields << field;
            field.clear();
            fieldHasText = false;
        } else if (c == QLatin1Char('\n')) {
            ++line;
            break;
        } else if (c != QLatin1Char('\r')) {
            field += c;
            fieldHasText = fieldHasText || !c.isSpace();
        }
    }
    parsed.record.fields << field;
    parsed.quoteAtEnd = quoted;
    parsed.next = at;
    parsed.nextLine = line;
    return parsed;
}

bool IsBlank(const CsvRecord& record) { return record.fields.size() == 1 && record.fields.front().trimmed().isEmpty(); }

// The first record of the text that is not a blank line, and where the one after it starts.
ParsedRecord FirstRecord(const QString& text, QChar separator)
{
    ParsedRecord parsed = ParseRecord(text, 0, 1, separator);
    while (IsBlank(parsed.record) && !parsed.quoteAtEnd && parsed.next < text.size())
        parsed = ParseRecord(text, parsed.next, parsed.nextLine, separator);
    return parsed;
}

} // namespace

QString DecodeCsvText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    const bool littleEndian16 =
        bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0');
    const bool bigEndian16 =
        bytes.startsWith("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0');
    if (littleEndian16 || bigEndian16) {
        QStringDecoder utf16(littleEndian16 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        QString text = utf16(bytes);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder cyrillic("windows-1251");
    return cyrillic.isValid() ? QString(cyrillic(bytes)) : text;
}

std::vector<CsvRecord> ReadCsv(const QByteArray& bytes, const std::function<bool(const QStringList& header)>& isHeader)
{
    const QString text = DecodeCsvText(bytes);
    const auto found = std::find_if(Separators.begin(), Separators.end(), [&](QChar candidate) {
        return isHeader(FirstRecord(text, candidate).record.fields);
    });
    const QChar separator = found == Separators.end() ? Separators.front() : *found;
    std::vector<CsvRecord> records;
    const ParsedRecord header = FirstRecord(text, separator);
    if (IsBlank(header.record) && !header.quoteAtEnd) return records;
    records.push_back(header.record);
    const qsizetype headerFields = header.record.fields.size();

    qsizetype at = header.next;
    int line = header.nextLine;
    while (at < text.size()) {
        ParsedRecord parsed = ParseRecord(text, at, line, separator);
        const bool quoteLeftOpen =
            parsed.quoteAtEnd || (parsed.spansLines && parsed.record.fields.size() > headerFields);
        if (quoteLeftOpen && parsed.spansLines) {
            // The quote swallowed the lines after it: only its own line is the faulty record, and
            // the next line is read on its own.
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at);
            const QString own = text.mid(at, lineEnd < 0 ? -1 : lineEnd - at);
            parsed = ParseRecord(own, 0, line, separator);
            parsed.next = lineEnd < 0 ? text.size() : lineEnd + 1;
            parsed.nextLine = line + 1;
        }
        parsed.record.unclosedQuote = quoteLeftOpen;
        if (!IsBlank(parsed.record) || parsed.record.unclosedQuote) records.push_back(std::move(parsed.record));
        at = parsed.next;
        line = parsed.nextLine;
    }
    return records;
}
