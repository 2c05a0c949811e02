/*
 * Carries the rows of six tables between the local SQLite archive and a PostgreSQL server: each
 * kind is sent batch by batch, then each is taken, in the order SyncedTables lists them. Sending
 * picks local rows still marked sent = 0, inserts them on the server in one transaction, then
 * marks them locally. Taking reads server rows past a per-server cursor of (xact, seq) and keeps
 * them in one local commit together with the moved cursor. Entries bring their images, which are
 * checked against their SHA-256 before either side keeps them.
 */
#include "archive/ArchiveSync.h"

#include "archive/ArchiveStatement.h"
#include "archive/ChipArchive.h"
#include "archive/NoteRevisions.h"
#include "archive/ServerConnection.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace {

// One kind of row a sync carries, in the order they are carried: a site before its revisions, an
// image with the entries that use it, an entry before the revisions of its note and the namings
// of its site.
struct SyncedTable {
    // Put unquoted into every statement as the table's name, on both sides.
    const char* name;
    // Sent and taken, in this order; a row is sent as the server's login, who sends it.
    const char* columns;
    // Taken as the server has them, never sent: an entry's delete mark is its owner's to make.
    const char* takenOnly;
    // Picks the SyncCounts counter this table adds to, for sent and received alike; for journal, a
    // send adds to outcome.sent.journalRows.
    qint64 SyncCounts::*count;
};

// clang-format off
constexpr std::array<SyncedTable, 6> SyncedTables{{
    {"sites", "uuid, time, login, technician, machine", "", &SyncCounts::sites},
    {"site_revisions", "uuid, site_uuid, parent_uuid, address, entrance, type, note, time, login, technician, machine",
     "", &SyncCounts::siteRevisions},
    {"entries", "uuid, time, chip, type, source, file, \"check\", version, sha256, note, login, technician, machine, "
     "site_uuid", ", deleted", &SyncCounts::entries},
    {"journal", "uuid, time, operation, chip, type, result, sha256, login, technician, machine, site_uuid", "",
     &SyncCounts::journalRows},
    {"note_revisions", "uuid, entry_uuid, parent_uuids, text, time, login, technician, machine", "",
     &SyncCounts::noteRevisions},
    {"entry_sites", "uuid, entry_uuid, site_uuid, time, login, technician, machine", "", &SyncCounts::entrySites},
}};
// clang-format on

bool CarriesImages(const SyncedTable& table) { return qstrcmp(table.name, "entries") == 0; }
// Rows of note_revisions make Keep call ShowNewestNote once for each entry they name.
bool CarriesNotes(const SyncedTable& table) { return qstrcmp(table.name, "note_revisions") == 0; }

// Splits on a comma and a space: ", deleted" gives an empty name and then "deleted", and an empty
// text gives one empty name, which is why Take drops the first.
QStringList ColumnsOf(const char* columns) { return QString::fromLatin1(columns).split(QStringLiteral(", ")); }

// Three gives "?, ?, ?"; zero gives an empty text.
QString Placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

using Rows = QList<QVariantList>;

// Rows sent in one statement: within the server's limit of 65,535 values to a statement.
constexpr qsizetype RowsPerStatement = 1000;

// A sync's work on its two connections; the first failure ends it.
class SyncRun {
public:
    // cursorKey_ is host:port/database, so each database of each server keeps its own cursors in
    // sync_cursors; port 5432 of host h with database d gives "h:5432/d".
    SyncRun(QSqlDatabase local, QSqlDatabase server, const ArchiveLocation& localLocation,
            const ArchiveLocation& serverLocation, QString serverLogin, Language language, int batchRows)
            : local_(std::move(local)), server_(std::move(server)), localLocation_(localLocation),
              serverLocation_(serverLocation), serverLogin_(std::move(serverLogin)), language_(language),
              batchRows_(batchRows), cursorKey_(QStringLiteral("%1:%2/%3")
                                                    .arg(serverLocation.host)
                                                    .arg(serverLocation.port)
                                                    .arg(serverLocation.database))
    {
    }

    // Every send finishes before any take; a row sent here that the take then reads back conflicts
    // on its uuid and adds nothing. outcome_ is set first because every fail function writes
    // through it.
    void Carry(SyncOutcome& outcome)
    {
        outcome_ = &outcome;
        for (const SyncedTable& table : SyncedTables)
            if (!Send(table)) return;
        for (const SyncedTable& table : SyncedTables)
            if (!Take(table)) return;
    }

private:
    // Each caller reaches this with no server transaction open, either before the batch's server
    // transaction begins or after it has committed, so only the local side is rolled back.
    bool failLocal(const QString& reason)
    {
        outcome_->failure = SyncOutcome::Failure::LocalUnusable;
        outcome_->failureText =
            Tr(language_, "Архив микросхем %1 недоступен: %2", "The chip archive %1 cannot be used: %2")
                .arg(localLocation_.displayName(), reason.trimmed());
        local_.rollback();
        return false;
    }
    // unanswered comes from the call bound's expired(); in that case, or when the server gave no
    // reason, the text names ServerCallLimitSeconds instead of an error.
    bool failServer(const QString& reason, bool unanswered)
    {
        outcome_->failure = SyncOutcome::Failure::ServerUnusable;
        const QString why = unanswered || reason.trimmed().isEmpty()
                                ? Tr(language_, "сервер не ответил за %1 с", "the server did not answer within %1 s")
                                      .arg(ServerCallLimitSeconds)
                                : reason.trimmed();
        outcome_->failureText = Tr(language_, "Сервер архива %1 недоступен для синхронизации: %2",
                                   "The archive server %1 cannot be synced with: %2")
                                    .arg(serverLocation_.displayName(), why);
        // A connection the bound shut has nothing left to roll back.
        if (!unanswered) server_.rollback();
        local_.rollback();
        return false;
    }
    // Called before either side opens its transaction for the batch, so nothing of the batch is
    // kept and the next sync meets the same image again.
    bool failDamaged(const QString& sha256, const QString& where)
    {
        outcome_->failure = SyncOutcome::Failure::DamagedImage;
        outcome_->failureText =
            Tr(language_,
               "Образ %1 в %2 повреждён или отсутствует (его байты не совпадают с его SHA-256): он не сохранён, и "
               "синхронизация остановлена перед ним.",
               "The image %1 in %2 is damaged or missing (its bytes do not match its SHA-256): it was not kept, and "
               "the sync stopped before it.")
                .arg(sha256, where);
        server_.rollback();
        local_.rollback();
        return false;
    }

    // The rows of this machine the server does not hold yet, a batch of them.
    std::optional<Rows> Waiting(const SyncedTable& table, int columns)
    {
        QSqlQuery query(local_);
        // ORDER BY rowid sends rows in the order they were added locally. Rows that Send has
        // marked drop out of the next call, which is how Send's loop moves on. On failure, the
        // comma runs failLocal for its text and rollback and then yields nullopt.
        if (!Run(query, QStringLiteral("SELECT %1 FROM %2 WHERE sent = 0 ORDER BY rowid LIMIT %3")
                            .arg(QLatin1String(table.columns), QLatin1String(table.name))
                            .arg(batchRows_)))
            return failLocal(query.lastError().text()), std::nullopt;
        Rows rows;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < columns; ++i) row << query.value(i);
            rows << row;
        }
        return rows;
    }

    // The statement that asks `db` about the images of `hashes`, and its values: one call however
    // many images, so the server is asked once per batch.
    static std::pair<QString, QVariantList> AboutImages(const QString& columns, const QSet<QString>& hashes,
                                                        bool server)
    {
        const QStringList list(hashes.begin(), hashes.end());
        // The server gets every hash as one space-joined text that string_to_array splits, so a
        // single bound value serves any batch; SQLite gets one placeholder per hash.
        if (server)
            return {QStringLiteral("SELECT %1 FROM images WHERE sha256 = ANY(string_to_array(?, ' '))").arg(columns),
                    {list.join(QLatin1Char(' '))}};
        return {QStringLiteral("SELECT %1 FROM images WHERE sha256 IN (%2)").arg(columns, Placeholders(list.size())),
                QVariantList(list.begin(), list.end())};
    }

    // The hashes among `hashes` that `db` holds an image of.
    std::optional<QSet<QString>> Held(QSqlDatabase& db, const QSet<QString>& hashes, bool server)
    {
        QSet<QString> held;
        if (hashes.isEmpty()) return held;
        QSqlQuery query(db);
        const auto [statement, values] = AboutImages(QStringLiteral("sha256"), hashes, server);
        // Failures leave their text in error_, and the caller picks failLocal or failServer
        // according to which side db is.
        if (!Run(query, statement, values)) return error_ = query.lastError().text(), std::nullopt;
        while (query.next()) held.insert(query.value(0).toString());
        // An error can also surface after the last row, when reading stops early, so it is checked
        // once more.
        if (query.lastError().isValid()) return error_ = query.lastError().text(), std::nullopt;
        return held;
    }

    // The images of `hashes` from `db`, each checked against its hash; `damaged` names the first
    // that does not match, or is not there.
    std::optional<QList<std::pair<QString, QByteArray>>> Images(QSqlDatabase& db, const QSet<QString>& hashes,
                                                                bool server, QString* damaged)
    {
        QList<std::pair<QString, QByteArray>> images;
        // When the other side already holds every image of the batch, nothing is read.
        if (hashes.isEmpty()) return images;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const auto [statement, values] = AboutImages(QStringLiteral("sha256, bytes"), hashes, server);
        if (!Run(query, statement, values)) return error_ = query.lastError().text(), std::nullopt;
        QSet<QString> missing = hashes;
        while (query.next()) {
            const QString sha256 = query.value(0).toString();
            const QByteArray bytes = query.value(1).toByteArray();
            // A mismatch stops at once and returns the images read so far; callers check damaged
            // before using them, so none of those images is kept.
            if (ChipArchive::Sha256(bytes) != sha256) {
                *damaged = sha256;
                return images;
            }
            missing.remove(sha256);
            images.append({sha256, bytes});
        }
        if (query.lastError().isValid()) return error_ = query.lastError().text(), std::nullopt;
        // A hash that was asked for but never returned counts as damaged too; when several are
        // missing, which one is named depends on the set's order.
        if (!missing.isEmpty()) *damaged = *missing.begin();
        return images;
    }

    // Prepares once and runs once per image. An image the other side already has conflicts and is
    // not counted in added.
    static bool InsertImages(QSqlQuery& query, const QList<std::pair<QString, QByteArray>>& images, qint64* added)
    {
        if (images.isEmpty()) return true;
        if (!query.prepare(
                QStringLiteral("INSERT INTO images (sha256, bytes) VALUES (?, ?) ON CONFLICT (sha256) DO NOTHING")))
            return false;
        for (const auto& [sha256, bytes] : images) {
            if (!RunPrepared(query, {sha256, bytes})) return false;
            *added += query.numRowsAffected() > 0 ? 1 : 0;
        }
        return true;
    }

    // Only the entries table, the one CarriesImages picks, reaches this, and it has a sha256
    // column. Duplicate hashes within the batch fold into one.
    QSet<QString> HashesOf(const Rows& rows, const QStringList& columns) const
    {
        QSet<QString> hashes;
        const qsizetype column = columns.indexOf(QStringLiteral("sha256"));
        for (const QVariantList& row : rows) hashes.insert(row.at(column).toString());
        return hashes;
    }

    bool Send(const SyncedTable& table)
    {
        const QStringList columns = ColumnsOf(table.columns);
        const qsizetype loginColumn = columns.indexOf(QStringLiteral("login"));
        for (;;) {
            const auto rows = Waiting(table, int(columns.size()));
            if (!rows) return false;
            if (rows->isEmpty()) return true;
            const ServerCallBound bound(server_);
            QList<std::pair<QString, QByteArray>> images;
            if (CarriesImages(table)) {
                const QSet<QString> hashes = HashesOf(*rows, columns);
                const auto held = Held(server_, hashes, true);
                if (!held) return failServer(error_, bound.expired());
                QString damaged;
                // Only the images the server lacks are read and sent: the hashes minus those the
                // server holds.
                const auto read = Images(local_, hashes - *held, false, &damaged);
                if (!read) return failLocal(error_);
                if (!damaged.isEmpty()) return failDamaged(damaged, localLocation_.displayName());
                images = *read;
            }
            QSqlQuery query(server_);
            // Images go into the same server transaction as the rows and before them, so rows and
            // the images they need are committed together.
            bool sent = server_.transaction() && InsertImages(query, images, &outcome_->sent.images);
            // Many rows to a statement: a statement is a call to the server, and a call a wait.
            for (qsizetype first = 0; sent && first < rows->size(); first += RowsPerStatement) {
                // With batchRows_ at 2500, the batch goes as statements of 1000, 1000 and 500
                // rows; at the default of 500 it is one statement. An entries statement of 1000
                // rows binds 14,000 values.
                const Rows some = rows->mid(first, RowsPerStatement);
                QStringList tuples;
                QVariantList values;
                for (QVariantList row : some) {
                    // row is a copy, so the local rows keep their own login until the marking
                    // below.
                    row[loginColumn] = serverLogin_;
                    tuples << QLatin1Char('(') + Placeholders(columns.size()) + QLatin1Char(')');
                    values << row;
                }
                sent = Run(query,
                           QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (uuid) DO NOTHING")
                               .arg(QLatin1String(table.name), QLatin1String(table.columns),
                                    tuples.join(QStringLiteral(", "))),
                           values);
                // numRowsAffected leaves out rows the server already had, so a resent batch counts
                // only what is new.
                outcome_->sent.*table.count += sent ? query.numRowsAffected() : 0;
            }
            // A failed statement leaves sent false and skips the commit; the statement's own error
            // is preferred over the connection's.
            if (!sent || !server_.commit()) {
                const QString reason =
                    query.lastError().isValid() ? query.lastError().text() : server_.lastError().text();
                return failServer(reason, bound.expired());
            }
            // The server holds them now, in the name of its login, as every archive then does; a
            // program ended here sends them again, and the server keeps them once.
            QSqlQuery mark(local_);
            // The loop moves on only because these rows get sent = 1 here, so the next Waiting
            // call skips them. Column 0 of every table is uuid. The && stops running updates after
            // the first failure.
            bool marked =
                local_.transaction() &&
                mark.prepare(
                    QStringLiteral("UPDATE %1 SET sent = 1, login = ? WHERE uuid = ?").arg(QLatin1String(table.name)));
            for (const QVariantList& row : *rows) marked = marked && RunPrepared(mark, {serverLogin_, row.at(0)});
            if (!marked || !local_.commit()) return failLocal(mark.lastError().text());
        }
    }

    // Where the last sync's taking of `table` ended: the adding transaction and number of the
    // last row taken.
    std::optional<std::pair<qint64, qint64>> Cursor(const SyncedTable& table)
    {
        QSqlQuery query(local_);
        if (!Run(query, QStringLiteral("SELECT xact, seq FROM sync_cursors WHERE server = ? AND source = ?"),
                 {cursorKey_, QLatin1String(table.name)}))
            return failLocal(query.lastError().text()), std::nullopt;
        // With no row yet for this server and table, the take starts at (0, 0), before every row.
        if (!query.next()) return std::pair<qint64, qint64>{0, 0};
        return std::pair{query.value(0).toLongLong(), query.value(1).toLongLong()};
    }

    bool Take(const SyncedTable& table)
    {
        // For entries this is the fourteen sent columns plus deleted: ", deleted" splits into an
        // empty name and "deleted", and mid(1) drops the empty one. Other tables add nothing.
        const QStringList columns = ColumnsOf(table.columns) + ColumnsOf(table.takenOnly).mid(1);
        // Plain concatenation: "…, site_uuid" + ", deleted" reads "…, site_uuid, deleted", and an
        // empty takenOnly leaves the sent columns unchanged.
        const QString columnText = QLatin1String(table.columns) + QLatin1String(table.takenOnly);
        for (;;) {
            const auto cursor = Cursor(table);
            if (!cursor) return false;
            const ServerCallBound bound(server_);
            // Only rows of transactions older than every one still running: none of those can
            // still add a row, so nothing is left behind the cursor.
            QSqlQuery query(server_);
            query.setForwardOnly(true);
            // (xact, seq) > (?, ?) compares as a pair: with a cursor of (7, 3), rows (7, 4) and
            // (8, 1) follow it, while (7, 3) itself does not.
            if (!Run(query,
                     QStringLiteral("SELECT %1, xact, seq FROM %2 WHERE xact < "
                                    "pg_snapshot_xmin(pg_current_snapshot())::text::bigint AND (xact, seq) > (?, ?) "
                                    "ORDER BY xact, seq LIMIT %3")
                         .arg(columnText, QLatin1String(table.name))
                         .arg(batchRows_),
                     {cursor->first, cursor->second}))
                return failServer(query.lastError().text(), bound.expired());
            Rows rows;
            // last starts at the cursor and ends at the final row's xact and seq, read from the
            // two columns after the table's own.
            std::pair<qint64, qint64> last = *cursor;
            while (query.next()) {
                QVariantList row;
                for (qsizetype i = 0; i < columns.size(); ++i) row << query.value(int(i));
                rows << row;
                last = {query.value(int(columns.size())).toLongLong(),
                        query.value(int(columns.size()) + 1).toLongLong()};
            }
            // A server that stopped answering part way ends the rows early: the batch is not
            // taken as the last one.
            if (query.lastError().isValid()) return failServer(query.lastError().text(), bound.expired());
            // Releases the read before the same connection is asked about images.
            query.finish();
            if (rows.isEmpty()) return true;
            QList<std::pair<QString, QByteArray>> images;
            if (CarriesImages(table)) {
                const QSet<QString> hashes = HashesOf(rows, columns);
                const auto held = Held(local_, hashes, false);
                if (!held) return failLocal(error_);
                QString damaged;
                // Images the local archive lacks are fetched from the server and checked against
                // their hashes before Keep stores them.
                const auto read = Images(server_, hashes - *held, true, &damaged);
                if (!read) return failServer(error_, bound.expired());
                if (!damaged.isEmpty()) return failDamaged(damaged, serverLocation_.displayName());
                images = *read;
            }
            if (!Keep(table, columns, columnText, rows, images, last)) return false;
            // A short batch means no more rows are visible. With batchRows_ at 500 and 1200 rows
            // waiting, batches of 500, 500 and 200 are taken and the third ends the loop; with
            // exactly 1000, a third query finds none.
            if (rows.size() < batchRows_) return true;
        }
    }

    // The batch taken, its images, and where the next sync starts, in one commit.
    bool Keep(const SyncedTable& table, const QStringList& columns, const QString& columnText, const Rows& rows,
              const QList<std::pair<QString, QByteArray>>& images, std::pair<qint64, qint64> last)
    {
        QSqlQuery query(local_);
        QSqlQuery mark(local_);
        // InsertImages prepares query for the images first, and only then is query prepared for
        // the rows, since both use the same object. Taken rows are stored with sent = 1, so Send
        // never returns them to the server.
        bool kept =
            local_.transaction() && InsertImages(query, images, &outcome_->received.images) &&
            mark.prepare(
                QStringLiteral("UPDATE %1 SET sent = 1 WHERE uuid = ? AND sent = 0").arg(QLatin1String(table.name))) &&
            query.prepare(QStringLiteral("INSERT INTO %1 (%2, sent) VALUES (%3, 1) ON CONFLICT (uuid) DO NOTHING")
                              .arg(QLatin1String(table.name), columnText, Placeholders(columns.size())));
        QSet<QString> notedEntries;
        // This is -1 for every table but note_revisions, and it is read only when CarriesNotes
        // holds.
        const qsizetype entryColumn = columns.indexOf(QStringLiteral("entry_uuid"));
        for (const QVariantList& row : rows) {
            if (!kept) break;
            kept = RunPrepared(query, row);
            const bool added = kept && query.numRowsAffected() > 0;
            outcome_->received.*table.count += added ? 1 : 0;
            // A row of this machine's that the server held before this machine knew it did.
            if (kept && !added) kept = RunPrepared(mark, {row.at(0)});
            if (CarriesNotes(table)) notedEntries.insert(row.at(entryColumn).toString());
        }
        // Releases the insert before query is reused. ShowNewestNote runs once per entry whose
        // revisions arrived, after the whole batch is inserted.
        query.finish();
        for (const QString& entry : notedEntries) kept = kept && ShowNewestNote(query, entry);
        // The cursor moves in the same transaction as the rows: a failed commit keeps neither, and
        // the next sync takes the batch again, with its rows kept once by uuid.
        kept = kept && Run(query,
                           QStringLiteral("INSERT INTO sync_cursors (server, source, xact, seq) VALUES (?, ?, ?, ?) "
                                          "ON CONFLICT (server, source) DO UPDATE SET xact = excluded.xact, seq = "
                                          "excluded.seq"),
                           {cursorKey_, QLatin1String(table.name), last.first, last.second});
        if (kept && local_.commit()) return true;
        return failLocal(query.lastError().isValid() ? query.lastError().text() : local_.lastError().text());
    }

    QSqlDatabase local_;
    QSqlDatabase server_;
    // References to ArchiveSync's locations, used only to name the archives in failure texts; they
    // must outlive the run.
    const ArchiveLocation& localLocation_;
    const ArchiveLocation& serverLocation_;
    // The login the server connection uses, written into the login column of each row sent and of
    // its local copy.
    QString serverLogin_;
    Language language_;
    int batchRows_;
    QString cursorKey_;
    SyncOutcome* outcome_ = nullptr;
    QString error_; // why the last question about images failed
};

// Counts local entries with sent = 0; gives nullopt when the query fails or returns no row, which
// Run turns into -1.
std::optional<qint64> WaitingEntries(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("SELECT COUNT(*) FROM entries WHERE sent = 0")) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

} // namespace

ArchiveSync::ArchiveSync(ArchiveLocation local, ArchiveLocation server, Language language)
        : local_(std::move(local)), server_(std::move(server)), language_(language)
{
}

SyncOutcome ArchiveSync::Run()
{
    SyncOutcome outcome;
    ChipArchive local(local_, language_);
    ChipArchive server(server_, language_);
    {
        // A local archive that cannot be opened ends the run before the server is tried, and
        // waiting stays -1.
        const auto localDb = local.Connection();
        if (!localDb) {
            outcome.failure = SyncOutcome::Failure::LocalUnusable;
            outcome.failureText = local.lastFailure();
            return outcome;
        }
        // Take relies on xact and pg_current_snapshot, which only PostgreSQL has, so any other
        // kind of server is refused without connecting.
        if (server_.kind != ArchiveLocation::Kind::PostgreSQL) {
            outcome.failure = SyncOutcome::Failure::ServerUnusable;
            outcome.failureText = Tr(language_, "KAVRO_SYNC называет не сервер PostgreSQL, а %1",
                                     "KAVRO_SYNC names no PostgreSQL server but %1")
                                      .arg(server_.displayName());
        } else if (const auto serverDb = server.Connection()) {
            // server.login() is the login the server connection uses; the run's rows are sent in
            // its name.
            SyncRun(*localDb, *serverDb, local_, server_, server.login(), language_, batchRows_).Carry(outcome);
        } else {
            outcome.failure = SyncOutcome::Failure::ServerUnusable;
            outcome.failureText = server.lastFailure();
        }
        // Counted after the run whatever its result, so a failed sync still reports what remains;
        // batches committed before the failure no longer count.
        outcome.waiting = WaitingEntries(*localDb).value_or(-1);
    }
    return outcome;
}

std::optional<qint64> ArchiveSync::Waiting()
{
    ChipArchive local(local_, language_);
    const auto db = local.Connection();
    // Opens only the local archive; gives nullopt when it cannot be opened or counted.
    return db ? WaitingEntries(*db) : std::nullopt;
}

ArchiveLocation SyncedLocalArchive()
{
    const ArchiveLocation chosen = ArchiveLocationFromEnvironment();
    // Any kind other than SQLite falls back to ParseArchiveLocation with an empty text.
    return chosen.kind == ArchiveLocation::Kind::SQLite ? chosen : ParseArchiveLocation({});
}
