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
