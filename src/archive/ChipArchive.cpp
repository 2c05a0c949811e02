#include "archive/ChipArchive.h"

#include "archive/ArchiveFallback.h"
#include "archive/ArchiveTime.h"
#include "archive/ListingIndexes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlDriverPlugin>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace {

// How long a writer waits for another program's transaction on the same SQLite file.
constexpr int BusyTimeoutMs = 5000;
constexpr int ConnectTimeoutSeconds = 5;
constexpr int NewDatabasePageSize = 8192;
// Rows a listing reads at a time.
constexpr int ListingChunkRows = 20000;

// The schema differs between the two databases only in the identity column and the bytes' type.
QStringList SchemaStatements(ArchiveLocation::Kind kind)
{
    const bool sqlite = kind == ArchiveLocation::Kind::SQLite;
    const QString identity =
        sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("BIGSERIAL PRIMARY KEY");
    const QString bytes = sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS images (sha256 TEXT PRIMARY KEY, bytes %1 NOT NULL)").arg(bytes),
        QStringLiteral("CREATE TABLE IF NOT EXISTS entries (id %1, time TEXT NOT NULL, chip TEXT NOT NULL, "
                       "type TEXT NOT NULL, source TEXT NOT NULL, file TEXT NOT NULL, \"check\" TEXT NOT NULL, "
                       "version TEXT NOT NULL, sha256 TEXT NOT NULL REFERENCES images(sha256), note TEXT NOT NULL)")
            .arg(identity),
        QStringLiteral("CREATE INDEX IF NOT EXISTS entries_by_time ON entries (time)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS journal (id %1, time TEXT NOT NULL, operation TEXT NOT NULL, "
                       "chip TEXT NOT NULL, type TEXT NOT NULL, result TEXT NOT NULL, sha256 TEXT NOT NULL)")
            .arg(identity),
    };
}

const QString EntryColumns = QStringLiteral("id, time, chip, type, source, file, \"check\", version, sha256, note");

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
    entry.sha256 = row.value(8).toString();
    entry.note = row.value(9).toString();
    return entry;
}

// A prepared statement with its values bound in order, run at once.
bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values = {})
{
    if (!query.prepare(statement)) return false;
    // A text left out is stored empty: Qt binds a null QString as SQL NULL.
    for (const QVariant& value : values)
        query.addBindValue(
            value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant(QStringLiteral("")) : value);
    return query.exec();
}

// The archive's own database driver from its plugin file alone. Asking Qt SQL for a driver by
// name first reads every driver plugin installed, PostgreSQL's and its libraries among them,
// which a chip read that ends in a SQLite file waits for. Nothing when the file is not where
// Qt's plugins are installed.
QSqlDriver* LoadOwnDriver(const QString& driver, bool sqlite)
{
    const QString file = sqlite ? QStringLiteral("libqsqlite") : QStringLiteral("libqsqlpsql");
    QPluginLoader plugin(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/") + file);
    auto* factory = qobject_cast<QSqlDriverPlugin*>(plugin.instance());
    return factory ? factory->create(driver) : nullptr;
}

QString NewConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kavro-archive-%1").arg(counter++);
}

} // namespace

ChipArchive::ChipArchive(ArchiveLocation location, Language language)
        : connection_(NewConnectionName()), location_(std::move(location)), language_(language)
{
}

ChipArchive::~ChipArchive()
{
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

QString ChipArchive::Sha256(const QByteArray& image)
{
    return QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
}

bool ChipArchive::fail(const QString& reason)
{
    lastFailure_ = Tr(language_, "Архив микросхем %1 недоступен: %2", "The chip archive %1 cannot be used: %2")
                       .arg(location_.displayName(), reason.trimmed());
    return false;
}

bool ChipArchive::open()
{
    lastFailure_.clear();
    if (opened_) return true;
    const bool sqlite = location_.kind == ArchiveLocation::Kind::SQLite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    QSqlDatabase db;
    if (QSqlDatabase::contains(connection_))
        db = QSqlDatabase::database(connection_, false);
    else if (QSqlDriver* own = LoadOwnDriver(driver, sqlite))
        db = QSqlDatabase::addDatabase(own, connection_);
    else if (QSqlDatabase::isDriverAvailable(driver))
        db = QSqlDatabase::addDatabase(driver, connection_);
    else
        return fail(
            Tr(language_, "драйвер Qt SQL %1 не установлен", "the Qt SQL driver %1 is not installed").arg(driver));
    if (sqlite) {
        QDir().mkpath(QFileInfo(location_.sqliteFile).absolutePath());
        db.setDatabaseName(location_.sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    } else {
        db.setHostName(location_.host);
        db.setPort(location_.port);
        db.setUserName(location_.user);
        db.setPassword(location_.password);
        db.setDatabaseName(location_.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds));
    }
    if (!db.open()) return fail(db.lastError().text());
    QSqlQuery query(db);
    // A new archive's pages hold three 2 KiB images each, where 4 KiB pages held one; an existing
    // archive keeps the page size it was made with.
    if (sqlite) query.exec(QStringLiteral("PRAGMA page_size=%1").arg(NewDatabasePageSize));
    // WAL lets another program read and write while this one does. The images of a controller's
    // memory are the user's alone (SQLite gives its side files the same permissions).
    if (sqlite && !query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        const QString reason = query.lastError().text();
        db.close();
        return fail(reason);
    }
    if (sqlite) QFile::setPermissions(location_.sqliteFile, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& statement : SchemaStatements(location_.kind)) {
        if (!query.exec(statement)) {
            const QString reason = query.lastError().text();
            db.close();
            return fail(reason);
        }
    }
    QString indexFailure;
    if (!EnsureListingIndexes(db, location_.kind, &indexFailure)) {
        db.close();
        return fail(indexFailure);
    }
    opened_ = true;
    return true;
}

ArchiveResult ChipArchive::Add(ArchiveEntry entry, const QByteArray& image, std::optional<JournalEntry> operation)
{
    if (!entry.time.isValid()) entry.time = QDateTime::currentDateTimeUtc();
    if (entry.version.isEmpty()) entry.version = QStringLiteral(KAVRO_VERSION);
    entry.sha256 = Sha256(image);
    ArchiveResult result;
    if (open()) {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        QSqlQuery query(db);
        const bool added =
            db.transaction() &&
            Run(query,
                QStringLiteral("INSERT INTO images (sha256, bytes) VALUES (?, ?) ON CONFLICT (sha256) DO NOTHING"),
                {entry.sha256, image}) &&
            Run(query,
                QStringLiteral("INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                {ArchiveTimeText(entry.time), entry.chip, entry.type, entry.source, entry.file, entry.check,
                 entry.version, entry.sha256, entry.note}) &&
            query.next();
        if (added) result.id = query.value(0).toLongLong();
        query.finish();
        const bool journalled = added && (!operation || InsertJournalRow(query, *operation));
        query.finish();
        if (journalled && db.commit()) return result;
        fail(query.lastError().isValid() ? query.lastError().text() : db.lastError().text());
        db.rollback();
    }
    result.failure = lastFailure_;
    const FileResult kept = KeepImageAsFallbackFile(entry.time, entry.chip, entry.sha256, image);
    if (kept.ok())
        result.fallbackFile = kept.path;
    else
        result.failure += QLatin1Char(' ') + kept.message(language_);
    return result;
}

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
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Rows are read once, as the database gives them: no copy of the result is kept.
    query.setForwardOnly(true);
    const auto each = [&](const ListingSql& listing, const std::function<bool(const ArchiveEntry&)>& take) {
        if (!Run(query, listing.text, listing.values)) return fail(query.lastError().text());
        while (query.next())
            if (!take(EntryFromRow(query))) break;
        query.finish();
        return query.lastError().isValid() ? fail(query.lastError().text()) : true;
    };
    // The newest rows are read in chunks of a bounded size, so that a server starts at the newest
    // row instead of sorting them all first, and checked against the filter here: a search that
    // finds many entries fills its page from the first rows. One that finds few goes on through
    // the search's index from the last row read.
    qint64 left = range.limit > 0 ? range.limit : -1;
    const bool searching = !filter.noteText.isEmpty() || !filter.type.isEmpty();
    ListingRange chunk = range;
    // A listing of every entry asks for no more rows than it needs: a server plans for the number.
    chunk.limit = !searching && left > 0 && left < ListingChunkRows ? int(left) : ListingChunkRows;
    for (;;) {
        int read = 0;
        bool stopped = false;
        const bool listed = each(EntryListingSql(location_.kind, EntryColumns, {}, chunk), [&](const ArchiveEntry& e) {
            ++read;
            chunk.after = ListingKey{e.time, e.id};
            if (!FilterFinds(filter, e.note, e.type)) return true;
            stopped = !row(e) || --left == 0;
            return !stopped;
        });
        if (!listed) return false;
        if (stopped || read < chunk.limit) return true;
        if (searching) break;
    }
    ListingRange rest = range;
    rest.after = chunk.after;
    rest.limit = left > 0 ? int(left) : 0;
    return each(EntryListingSql(location_.kind, EntryColumns, filter, rest), row);
}

std::optional<ArchiveEntry> ChipArchive::Entry(qint64 id)
{
    if (!open()) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!Run(query, QStringLiteral("SELECT %1 FROM entries WHERE id = ?").arg(EntryColumns), {id})) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    if (!query.next()) {
        lastFailure_ = Tr(language_, "В архиве микросхем %1 нет записи %2", "The chip archive %1 holds no entry %2")
                           .arg(location_.displayName())
                           .arg(id);
        return std::nullopt;
    }
    return EntryFromRow(query);
}

std::optional<QByteArray> ChipArchive::Image(const QString& sha256)
{
    if (!open()) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!Run(query, QStringLiteral("SELECT bytes FROM images WHERE sha256 = ?"), {sha256})) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    if (!query.next()) {
        lastFailure_ = Tr(language_, "В архиве микросхем %1 нет образа %2", "The chip archive %1 holds no image %2")
                           .arg(location_.displayName(), sha256);
        return std::nullopt;
    }
    return query.value(0).toByteArray();
}

ArchiveResult ChipArchive::Note(qint64 id, const QString& text)
{
    if (!Entry(id)) return {id, lastFailure_, {}};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!Run(query, QStringLiteral("UPDATE entries SET note = ? WHERE id = ?"), {text, id}))
        fail(query.lastError().text());
    return {id, lastFailure_, {}};
}

ArchiveResult ChipArchive::Delete(qint64 id)
{
    const auto entry = Entry(id);
    if (!entry) return {id, lastFailure_, {}};
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const bool deleted =
        db.transaction() && Run(query, QStringLiteral("DELETE FROM entries WHERE id = ?"), {id}) &&
        Run(query,
            QStringLiteral(
                "DELETE FROM images WHERE sha256 = ? AND NOT EXISTS (SELECT 1 FROM entries WHERE sha256 = ?)"),
            {entry->sha256, entry->sha256});
    query.finish();
    if (!deleted || !db.commit()) {
        fail(query.lastError().isValid() ? query.lastError().text() : db.lastError().text());
        db.rollback();
    }
    return {id, lastFailure_, {}};
}

ArchiveResult ChipArchive::Journal(JournalEntry operation)
{
    if (!open()) return {0, lastFailure_, {}};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!InsertJournalRow(query, operation)) {
        fail(query.lastError().text());
        return {0, lastFailure_, {}};
    }
    return {query.value(0).toLongLong(), {}, {}};
}

bool ChipArchive::InsertJournalRow(QSqlQuery& query, JournalEntry& operation)
{
    if (!operation.time.isValid()) operation.time = QDateTime::currentDateTimeUtc();
    return Run(query,
               QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256) VALUES (?, ?, ?, ?, "
                              "?, ?) RETURNING id"),
               {ArchiveTimeText(operation.time), operation.operation, operation.chip, operation.type, operation.result,
                operation.sha256}) &&
           query.next();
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
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    // In chunks from the newest, as EachEntry reads entries.
    qint64 left = range.limit > 0 ? range.limit : -1;
    ListingRange chunk = range;
    chunk.limit = left > 0 && left < ListingChunkRows ? int(left) : ListingChunkRows;
    for (;;) {
        const ListingSql listing =
            JournalListingSql(QStringLiteral("id, time, operation, chip, type, result, sha256"), chunk);
        if (!Run(query, listing.text, listing.values)) return fail(query.lastError().text());
        int read = 0;
        while (query.next()) {
            ++read;
            const JournalEntry journalRow{query.value(0).toLongLong(), ArchiveTimeFromText(query.value(1).toString()),
                                          query.value(2).toString(),   query.value(3).toString(),
                                          query.value(4).toString(),   query.value(5).toString(),
                                          query.value(6).toString()};
            chunk.after = ListingKey{journalRow.time, journalRow.id};
            if (!row(journalRow) || --left == 0) return true;
        }
        if (query.lastError().isValid()) return fail(query.lastError().text());
        query.finish();
        if (read < chunk.limit) return true;
    }
}
