#include "archive/ChipArchive.h"

// What the archive reads: its entries and journal rows in chunks from the newest, a search through
// its index, one entry, images checked against their hash, and the check of every image.

#include "archive/ArchiveFallback.h"
#include "archive/ArchiveStatement.h"
#include "archive/ArchiveTime.h"
#include "archive/ListingIndexes.h"
#include "archive/RareTrigrams.h"
#include "archive/ServerConnection.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Rows a listing reads at a time.
constexpr int ListingChunkRows = 20000;
// Rows a search reads at a time before it turns to the index, and how many chunks more it reads
// when the rows found so far promise to fill what is asked for within them.
constexpr int SearchChunkRows = 2000;
constexpr int SearchChunksAhead = 4;
// Rows a search then reads in time order through the index's list of entries before it reads
// every entry on that list: a page of what 1 % of the entries hold.
constexpr int SearchWindowRows = 20000;
constexpr int WindowParts = 2;
const QString EntryColumns = QStringLiteral("id, time, chip, type, source, file, \"check\", version, sha256, note, "
                                            "login, technician, machine, uuid, site_uuid, note_conflict");
constexpr int Sha256Column = 8;
constexpr int EntryColumnCount = 16;

ArchiveEntry EntryFromRow(const QSqlQuery& row)
{
    ArchiveEntry entry;
    entry.id = row.value(0).toLongLong();
    entry.time = ArchiveTimeFromText(row.value(1).toString());
    entry.chip = row.value(2).toString();
    entry.type = row.value(3).toString();
    entry.source = row.value(4).toString();
    entry.file = row.value(5).toString();
    entry.check = row.value(6).toString();
    entry.version = row.value(7).toString();
    entry.sha256 = row.value(Sha256Column).toString();
    entry.note = row.value(9).toString();
    entry.login = row.value(10).toString();
    entry.technician = row.value(11).toString();
    entry.machine = row.value(12).toString();
    entry.uuid = row.value(13).toString();
    entry.site = row.value(14).toString();
    entry.noteConflict = row.value(15).toBool();
    return entry;
}

} // namespace

std::optional<QList<ArchiveEntry>> ChipArchive::List(const ArchiveFilter& filter)
{
    QList<ArchiveEntry> entries;
    const bool listed = EachEntry(filter, {}, [&entries](const ArchiveEntry& entry) {
        entries.append(entry);
        return true;
    });
    return listed ? std::optional(entries) : std::nullopt;
}

bool ChipArchive::EachEntry(const ArchiveFilter& filter, const ListingRange& range,
                            const std::function<bool(const ArchiveEntry&)>& row)
{
    if (!open()) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    // Rows are read once, as the database gives them: no copy of the result is kept.
    query.setForwardOnly(true);
    const auto each = [&](const ListingSql& listing, const std::function<bool(const ArchiveEntry&)>& take) {
        if (!RunBounded(db, query, listing)) return false;
        while (query.next())
            if (!take(EntryFromRow(query))) break;
        query.finish();
        return query.lastError().isValid() ? fail(query.lastError().text()) : true;
    };
    // A site's entries are found through their index at once.
    if (!filter.site.isEmpty()) return each(EntryListingSql(location_.kind, EntryColumns, filter, range), row);
    // The newest rows are read in chunks of a bounded size, so that a server starts at the newest
    // row instead of sorting them all first, and checked against the filter here: a search that
    // finds many entries fills its page from the first rows. One that finds few goes on through
    // the search's index from the last row read.
    qint64 left = range.limit > 0 ? range.limit : -1;
    const bool searching = !filter.noteText.isEmpty() || !filter.type.isEmpty();
    ListingRange chunk = range;
    // A listing of every entry asks for no more rows than it needs: a server plans for the number.
    chunk.limit = searching ? SearchChunkRows : left > 0 && left < ListingChunkRows ? int(left) : ListingChunkRows;
    // The notes of a search's first chunk tell which parts of its text to ask the index for.
    RareTrigrams noteParts(filter.noteText);
    bool sampling = !filter.noteText.isEmpty();
    qint64 read = 0;
    qint64 found = 0;
    for (;;) {
        int chunkRead = 0;
        bool stopped = false;
        const bool listed = each(EntryListingSql(location_.kind, EntryColumns, {}, chunk), [&](const ArchiveEntry& e) {
            ++chunkRead;
            chunk.after = ListingKey{e.time, e.id};
            if (sampling) noteParts.count(e.note);
            if (!FilterFinds(filter, e.note, e.type, e.site)) return true;
            ++found;
            stopped = !row(e) || --left == 0;
            return !stopped;
        });
        if (!listed) return false;
        if (stopped || chunkRead < chunk.limit) return true;
        read += chunkRead;
        sampling = false;
        // A search reads on while what it found promises a full page within a few more chunks.
        if (searching && (left < 0 || found * SearchChunksAhead * chunk.limit < left * read)) break;
    }
    ListingRange rest = range;
    rest.after = chunk.after;
    rest.limit = left > 0 ? int(left) : 0;
    // Asked for parts of the note text, the index gives entries the filter does not find as well:
    // those are passed over here.
    const QStringList parts = noteParts.rarest();
    bool stopped = false;
    const auto take = [&](const ArchiveEntry& e) {
        stopped = FilterFinds(filter, e.note, e.type, e.site) && (!row(e) || --left == 0);
        return !stopped;
    };
    // Parts held by many entries give the index a long list, and reading every entry on it costs
    // more than taking the next rows in time order and only those of them on the list. When what
    // was found so far promises the page within a window of rows, that window is read so first
    // (SQLite reads the rows in order and looks each up in the list; a server intersects the list
    // with the window's rows from its index on time), and every entry on the list only beyond it.
    // A search that finds few reads the list at once: the window would add a statement or two.
    if (!parts.isEmpty() && left > 0 && found * SearchWindowRows >= left * read) {
        if (!RunBounded(db, query, EntryWindowEndSql(rest, SearchWindowRows))) return false;
        ListingRange window = rest;
        if (query.next())
            window.until = ListingKey{ArchiveTimeFromText(query.value(0).toString()), query.value(1).toLongLong()};
        query.finish();
        if (query.lastError().isValid()) return fail(query.lastError().text());
        // The window is narrow already: two parts will do. Given more, a server's planner takes the
        // list for a short one and reads every entry on it instead of the window's.
        const QStringList windowParts = parts.mid(0, WindowParts);
        if (!each(EntryListingSql(location_.kind, EntryColumns, filter, window, windowParts, PartsOrder::TimeFirst),
                  take))
            return false;
        if (stopped || !window.until) return true;
        rest.after = window.until;
        rest.limit = left > 0 ? int(left) : 0;
    }
    return each(EntryListingSql(location_.kind, EntryColumns, filter, rest, parts), take);
}

std::optional<ArchiveEntry> ChipArchive::Entry(qint64 id)
{
    if (!open()) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("SELECT %1 FROM entries WHERE id = ? AND NOT deleted").arg(EntryColumns), {id})) {
        failStatement(query, bound.expired());
        return std::nullopt;
    }
    if (!query.next()) {
        entryMissing_ = true;
        lastFailure_ = Tr(language_, "В архиве микросхем %1 нет записи %2", "The chip archive %1 holds no entry %2")
                           .arg(location_.displayName())
                           .arg(id);
        return std::nullopt;
    }
    return EntryFromRow(query);
}

std::optional<QByteArray> ChipArchive::StoredImage(const QString& sha256, bool& damaged)
{
    damaged = false;
    if (!open()) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("SELECT bytes FROM images WHERE sha256 = ?"), {sha256})) {
        failStatement(query, bound.expired());
        return std::nullopt;
    }
    if (!query.next()) {
        lastFailure_ = Tr(language_, "В архиве микросхем %1 нет образа %2", "The chip archive %1 holds no image %2")
                           .arg(location_.displayName(), sha256);
        return std::nullopt;
    }
    QByteArray image = query.value(0).toByteArray();
    // Neither database checks what a changed row or a flipped bit on the disk did to the bytes.
    damaged = Sha256(image) != sha256;
    if (damaged) return std::nullopt;
    return image;
}

std::optional<QByteArray> ChipArchive::Image(const QString& sha256)
{
    bool damaged = false;
    auto image = StoredImage(sha256, damaged);
    if (damaged)
        lastFailure_ =
            Tr(language_,
               "Образ %2 в архиве микросхем %1 повреждён: его байты не совпадают с его SHA-256; он не используется.",
               "The image %2 in the chip archive %1 is damaged: its bytes no longer match its SHA-256; it is not used.")
                .arg(location_.displayName(), sha256);
    return image;
}

std::optional<QByteArray> ChipArchive::Image(const ArchiveEntry& entry)
{
    if (!entry.fallbackFile.isEmpty()) {
        // Not yet taken in: the file's image, checked as the archive's are.
        for (const FallbackRecord& record : ListFallbackRecords(language_).records)
            if (record.entry && record.entry->fallbackFile == entry.fallbackFile) return record.image;
        lastFailure_ =
            Tr(language_, "Файл %1 больше не содержит образ записи.", "The file %1 no longer holds the entry's image.")
                .arg(entry.fallbackFile);
        return std::nullopt;
    }
    bool damaged = false;
    auto image = StoredImage(entry.sha256, damaged);
    if (damaged)
        lastFailure_ = Tr(language_,
                          "Образ записи %2 в архиве микросхем %1 повреждён: его байты не совпадают с его SHA-256; он "
                          "не используется.",
                          "The image of entry %2 in the chip archive %1 is damaged: its bytes no longer match its "
                          "SHA-256; it is not used.")
                           .arg(location_.displayName())
                           .arg(entry.id);
    return image;
}

std::optional<QList<ArchiveEntry>> ChipArchive::DamagedEntries(ArchiveCheckBatches batches)
{
    if (!open()) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Each image is read and hashed once, however many entries share it, a batch at a time in the
    // order of their hashes: every statement ends within the server's bound however large the
    // archive, and only the hashes of damaged images are kept.
    QSet<QString> damaged;
    QString lastHash;
    for (int read = batches.images; read == batches.images;) {
        const ListingSql batch{
            QStringLiteral("SELECT sha256, bytes FROM images WHERE sha256 > ? ORDER BY sha256 LIMIT %1")
                .arg(batches.images),
            {lastHash}};
        if (!RunBounded(db, query, batch)) return std::nullopt;
        for (read = 0; query.next(); ++read) {
            lastHash = query.value(0).toString();
            if (Sha256(query.value(1).toByteArray()) != lastHash) damaged.insert(lastHash);
        }
        if (query.lastError().isValid()) {
            fail(query.lastError().text());
            return std::nullopt;
        }
        query.finish();
    }
    // Entries whose image is damaged or not there at all (a row removed by hand), deleted ones
    // included, newest first in batches keyed by (time, id) as the listings are.
    const QString missing = QStringLiteral("NOT EXISTS (SELECT 1 FROM images WHERE images.sha256 = entries.sha256)");
    constexpr int MissingColumn = EntryColumnCount;
    QList<ArchiveEntry> found;
    std::optional<ListingKey> after;
    for (int read = batches.entries; read == batches.entries;) {
        ListingSql batch{QStringLiteral("SELECT %1, %2 FROM entries").arg(EntryColumns, missing), {}};
        if (after) {
            batch.text += QStringLiteral(" WHERE (time, id) < (?, ?)");
            batch.values = {ArchiveTimeText(after->time), after->id};
        }
        batch.text += QStringLiteral(" ORDER BY time DESC, id DESC LIMIT %1").arg(batches.entries);
        if (!RunBounded(db, query, batch)) return std::nullopt;
        for (read = 0; query.next(); ++read) {
            const ArchiveEntry entry = EntryFromRow(query);
            after = ListingKey{entry.time, entry.id};
            if (query.value(MissingColumn).toBool() || damaged.contains(entry.sha256)) found.append(entry);
        }
        if (query.lastError().isValid()) {
            fail(query.lastError().text());
            return std::nullopt;
        }
        query.finish();
    }
    return found;
}

std::optional<QList<JournalEntry>> ChipArchive::JournalEntries()
{
    QList<JournalEntry> rows;
    const bool listed = EachJournalRow({}, [&rows](const JournalEntry& row) {
        rows.append(row);
        return true;
    });
    return listed ? std::optional(rows) : std::nullopt;
}

bool ChipArchive::EachJournalRow(const ListingRange& range, const std::function<bool(const JournalEntry&)>& row)
{
    if (!open()) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // In chunks from the newest, as EachEntry reads entries.
    qint64 left = range.limit > 0 ? range.limit : -1;
    ListingRange chunk = range;
    chunk.limit = left > 0 && left < ListingChunkRows ? int(left) : ListingChunkRows;
    for (;;) {
        const ListingSql listing = JournalListingSql(
            QStringLiteral(
                "id, time, operation, chip, type, result, sha256, login, technician, machine, uuid, site_uuid"),
            chunk);
        if (!RunBounded(db, query, listing)) return false;
        int read = 0;
        while (query.next()) {
            ++read;
            const JournalEntry journalRow{query.value(0).toLongLong(), ArchiveTimeFromText(query.value(1).toString()),
                                          query.value(2).toString(),   query.value(3).toString(),
                                          query.value(4).toString(),   query.value(5).toString(),
                                          query.value(6).toString(),   query.value(7).toString(),
                                          query.value(8).toString(),   query.value(9).toString(),
                                          query.value(10).toString(),  query.value(11).toString()};
            chunk.after = ListingKey{journalRow.time, journalRow.id};
            if (!row(journalRow) || --left == 0) return true;
        }
        if (query.lastError().isValid()) return fail(query.lastError().text());
        query.finish();
        if (read < chunk.limit) return true;
    }
}
