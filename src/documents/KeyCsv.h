#pragma once
// The keys of a page as a spreadsheet and back. Export writes every key a table of the page shows,
// one CSV line each (UTF-8 with a byte order mark, so that a spreadsheet program takes Cyrillic
// captions as text; CRLF; fields quoted where they must be) under the header
// "table,apartment,row,column,slot,key,code": the table's caption, the apartment the row shows (or
// nothing), the row of the table, the key's column number as the header says it ("key 2" is 2),
// the slot the cell shows, the key as the cell shows it ("1A 2B 3C") and the row's code where it
// has one. Import reads such a file back as a spreadsheet program may have saved it, columns found
// by their header names. A key goes through the duplicate test of a typed key, then into the cell
// its line names when that cell is free, else into the first free key cell of the same row (the
// same apartment), else it is refused: an import never moves a key to another apartment. The
// record changes only through the lines it stores.

#include "model/IntercomData.h"
#include "model/Language.h"
#include "model/TypeCatalogue.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The page whose tables the keys belong to.
struct KeyPage {
    TDeviceType type;
    bool ds1995 = false; // the G300's DS1995 page
};

QByteArray ExportKeyCsv(const IntercomStore& store, KeyPage page, Language language);

enum class KeyLineOutcome {
    Stored,          // the key took the cell its line names
    StoredElsewhere, // the named cell held a key: the key took another cell of the same row
    Duplicate,       // the duplicate test found a copy
    OutOfRange,      // no such table or key cell, or the cell takes no key
    NoRoom,          // the row (the apartment) has no free key cell
    BadLine,         // the line cannot be read
};

struct KeyLineReport {
    int line; // the line of the file the record starts on, the header being line 1
    KeyLineOutcome outcome;
    QString detail; // where the key went, where its copy is, or what is wrong
};

// Why a file is refused as a whole, and the line that shows it (0: the file as such).
struct KeyCsvRefusal {
    int line;
    QString reason;
};

struct KeyCsvImport {
    std::optional<KeyCsvRefusal> fileError; // the file as a whole is refused: nothing was stored
    std::vector<KeyLineReport> lines;
    // Every line was stored in the cell it names.
    bool allStoredAsNamed() const;
};

KeyCsvImport ImportKeyCsv(const QByteArray& csv, IntercomStore& store, KeyPage page, Language language);

// "line 4: stored at Apartments, apartment 3, key 1" or "line 5: refused, a duplicate of …".
QString KeyLineText(const KeyLineReport& report, Language language);

// "keys.csv, line 1: no header line …": a refused file, named as `file`.
QString KeyCsvRefusalText(const QString& file, const KeyCsvRefusal& refusal, Language language);
