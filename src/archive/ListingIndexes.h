#pragma once
// The indexes that keep a large archive quick to list, search and clean up: entries by their
// image's hash (a delete asks whether another entry still uses the image), the journal by time,
// and the search of notes and controller types by any part of their text. SQLite searches through
// an FTS5 trigram table the triggers keep beside the entries; PostgreSQL through pg_trgm's GIN
// indexes, which serve ILIKE.

#include "archive/ArchiveLocation.h"

#include <QStringList>

// The statements that add the indexes to an archive without them, in order: one step of the
// archive's schema.
QStringList ListingIndexStatements(ArchiveLocation::Kind kind);

// PostgreSQL: `text` (a column or a value) as the search index of notes holds it, its spaces and
// common punctuation written as the letter q. pg_trgm indexes the letters and digits of words
// alone, so that "д. 5, подъезд 3" is four words found in nearly every note; written as one word,
// its every three characters are indexed, punctuation included, as SQLite's trigram index does.
// A note holding a q where the text searched has a space is found by the index too: the search
// checks the note as it is written as well.
QString IndexedNote(const QString& text);

// The statements of the step that indexes the notes so on PostgreSQL (none on SQLite).
QStringList NoteIndexStatements(ArchiveLocation::Kind kind);
