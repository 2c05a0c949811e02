#pragma once
// A spreadsheet's CSV file as records of fields. Spreadsheet programs save CSV in more than one
// way: UTF-8 with or without a byte order mark, UTF-16 ("Unicode text"), or the 8-bit Cyrillic
// code page of a Russian desktop; fields separated by commas, by semicolons (where the decimal
// mark is a comma) or by tabs. The text is decoded from its bytes and the separator is the one
// with which the header line names the columns its reader needs.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct CsvRecord {
    int line; // the line of the file the record starts on, the first line being 1
    QStringList fields;
    bool unclosedQuote = false; // a quote opened on `line` that no quote closes
};

// The text of a CSV file's bytes: UTF-8 or UTF-16 by their byte order mark, UTF-16 without one
// when the first character has a zero byte, else UTF-8 when the bytes are valid UTF-8, else the
// Windows-1251 code page.
QString DecodeCsvText(const QByteArray& bytes);

// The records of `bytes`, the header first; blank lines are left out. The separator is the first of comma, semicolon and tab with which the
// first record satisfies `isHeader`; a comma when none does. A quoted field takes separators,
// doubled quotes and line breaks; a quote opens a field only at its start. A quote left open
// (to the end of the file, or over lines that then hold more fields than the header) makes its
// record a single-line record marked `unclosedQuote`, and reading goes on at the next line.
std::vector<CsvRecord> ReadCsv(const QByteArray& bytes, const std::function<bool(const QStringList& header)>& isHeader);
