#pragma once
// The SQL of the archive's listings: entries and journal rows newest first, a page at a time or as
// one stream, searched through the indexes made for it (see ListingIndexes.h). A listing is keyed
// by (time, id), so the next page starts after the last row shown and never re-reads the earlier
// ones.

#include "archive/ArchiveLocation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Entries whose note contains `noteText` and whose type contains `type` (letter case ignored),
// of the site `site` (its identifier); empty texts match every entry.
struct ArchiveFilter {
    QString noteText;
    QString type;
    QString site{};
};

// Whether an entry's note and type hold the filter's texts, letter case ignored, and the entry is
// of the filter's site.
bool FilterFinds(const ArchiveFilter& filter, const QString& note, const QString& type, const QString& site);

// A row's place in a listing: newest first, the greater id first among rows of the same time.
struct ListingKey {
    QDateTime time;
    qint64 id = 0;
};

// How much of a listing: rows from `since` on (all when invalid), after the row `after` (the last
// one already shown) down to the row `until` (itself included; to the end when none), at most
// `limit` of them (all when 0).
struct ListingRange {
    QDateTime since;
    std::optional<ListingKey> after;
    int limit = 0;
    std::optional<ListingKey> until{};
};

// How SQLite reads the entries whose notes hold the parts of a text: each entry the index lists,
// then sorted by time (quick for a short list), or the rows in time order, each looked up in the
// index's list (quick when the list is long and the page fills from the newest rows).
enum class PartsOrder { IndexFirst, TimeFirst };

struct ListingSql {
    QString text;
    QVariantList values; // bound in order
};

// `columns` of the entries the filter finds within the range. With `noteParts` (RareTrigrams of
// the filter's note text) the index is asked for the notes holding each part instead of the whole
// text; SQLite's then gives every entry the filter finds among others, read as `order` says, and
// the caller checks each row (FilterFinds). Without them SQLite's index is asked for the whole
// text, and PostgreSQL checks the notes row by row (a text shorter than three characters, which no
// trigram index holds).
ListingSql EntryListingSql(ArchiveLocation::Kind kind, const QString& columns, const ArchiveFilter& filter,
                           const ListingRange& range, const QStringList& noteParts = {},
                           PartsOrder order = PartsOrder::IndexFirst);
// The key (time, id) of the entry `rows` rows into the range in listing order, deleted ones
// counted: where a window of that many rows ends. None when the range holds fewer.
ListingSql EntryWindowEndSql(const ListingRange& range, int rows);
// `columns` of the journal's rows within the range.
ListingSql JournalListingSql(const QString& columns, const ListingRange& range);
