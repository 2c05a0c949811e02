#include "archive/ChipArchive.h"

#include "archive/ArchiveFallback.h"
#include "model/FileIO.h"
#include "archive/ArchiveTime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSet>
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
constexpr int TypeColumn = 3;
constexpr int Sha256Column = 8;
constexpr int NoteColumn = 9;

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

// Filtered in the program rather than in SQL: SQLite folds the letter case of Latin letters only,
// and notes are mostly Cyrillic addresses.
bool Contains(const QString& text, const QString& part)
{
    return part.isEmpty() || text.contains(part, Qt::CaseInsensitive);
}

ArchiveResult Outcome(qint64 id, const QString& failure = {})
{
    ArchiveResult result;
    result.id = id;
    result.failure = failure;
    return result;
}

// What the caller leaves to the archive: the time, the program's version and the image's hash.
void Complete(ArchiveEntry& entry, const QByteArray& image, std::optional<JournalEntry>& operation)
{
    if (!entry.time.isValid()) entry.time = QDateTime::currentDateTimeUtc();
    if (entry.version.isEmpty()) entry.version = QStringLiteral(KAVRO_VERSION);
    entry.sha256 = ChipArchive::Sha256(image);
    if (operation && !operation->time.isValid()) operation->time = entry.time;
}

} // namespace

QString KeptElsewhereText(const ArchiveResult& result, Language language)
{
    if (!result.localArchive.isEmpty() && result.localEntry != 0)
        return Tr(language, "локальном архиве %1 (запись %2)", "the local archive %1 as entry %2")
            .arg(result.localArchive)
            .arg(result.localEntry);
    if (!result.localArchive.isEmpty())
        return Tr(language, "локальном архиве %1", "the local archive %1").arg(result.localArchive);
    if (!result.fallbackFile.isEmpty()) return Tr(language, "файле %1", "the file %1").arg(result.fallbackFile);
    return {};
}

bool ArchiveFilter::matches(const ArchiveEntry& entry) const
{
    return Contains(entry.note, noteText) && Contains(entry.type, type);
}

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
        // The archive's fixed name in the data folder is refused, as the working folder's are, when
        // a link or anything but a regular file is there: nothing is made or changed at its target.
        if (location_.sqliteFile == LocalArchiveFile())
            if (const FileResult check = CheckFixedName(location_.sqliteFile); !check.ok())
                return fail(check.reason(language_));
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
    opened_ = true;
    TakeInFallbackFiles();
    lastFailure_.clear();
    return true;
}

QString ChipArchive::failureOf(const QSqlQuery& query) const
{
    return query.lastError().isValid() ? query.lastError().text()
                                       : QSqlDatabase::database(connection_, false).lastError().text();
}

void ChipArchive::TakeInFallbackFiles()
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    for (const FallbackRecord& record : ListFallbackRecords(language_).records) {
        QSqlQuery query(db);
        bool taken = db.transaction();
        // A record whose files outlived its commit (the program ended in between) is not taken twice.
        if (taken && record.entry) {
            const ArchiveEntry& entry = *record.entry;
            const QString time = ArchiveTimeText(entry.time);
            taken =
                Run(query,
                    QStringLiteral("INSERT INTO images (sha256, bytes) VALUES (?, ?) ON CONFLICT (sha256) DO NOTHING"),
                    {entry.sha256, record.image}) &&
                Run(query,
                    QStringLiteral("INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, "
                                   "note) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM entries "
                                   "WHERE time = ? AND chip = ? AND source = ? AND sha256 = ?)"),
                    {time, entry.chip, entry.type, entry.source, entry.file, entry.check, entry.version, entry.sha256,
                     entry.note, time, entry.chip, entry.source, entry.sha256});
        }
        if (taken && record.operation) {
            const JournalEntry& row = *record.operation;
            const QString time = ArchiveTimeText(row.time);
            taken = Run(query,
                        QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256) SELECT ?, ?, "
                                       "?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM journal WHERE time = ? AND "
                                       "operation = ? AND chip = ? AND result = ?)"),
                        {time, row.operation, row.chip, row.type, row.result, row.sha256, time, row.operation, row.chip,
                         row.result});
        }
        query.finish();
        // The files go only once the commit holds what they held.
        if (taken && db.commit())
            RemoveFallbackRecord(record);
        else
            db.rollback();
    }
}

ArchiveResult ChipArchive::Add(ArchiveEntry entry, const QByteArray& image, std::optional<JournalEntry> operation)
{
    Complete(entry, image, operation);
    if (open())
        if (const std::optional<qint64> id = Insert(entry, image, operation)) return Outcome(*id);
    return KeepElsewhere(entry, image, operation, lastFailure_);
}

std::optional<qint64> ChipArchive::Insert(const ArchiveEntry& entry, const QByteArray& image,
                                          std::optional<JournalEntry> operation)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const bool added =
        db.transaction() &&
        Run(query, QStringLiteral("INSERT INTO images (sha256, bytes) VALUES (?, ?) ON CONFLICT (sha256) DO NOTHING"),
            {entry.sha256, image}) &&
        Run(query,
            QStringLiteral("INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
            {ArchiveTimeText(entry.time), entry.chip, entry.type, entry.source, entry.file, entry.check, entry.version,
             entry.sha256, entry.note}) &&
        query.next();
    const qint64 id = added ? query.value(0).toLongLong() : 0;
    query.finish();
    const bool journalled = added && (!operation || InsertJournalRow(query, *operation));
    query.finish();
    if (journalled && db.commit()) return id;
    fail(failureOf(query));
    db.rollback();
    return std::nullopt;
}

std::optional<qint64> ChipArchive::InsertJournal(JournalEntry operation)
{
    // An explicit commit: in autocommit the row of an INSERT ... RETURNING is given out before
    // its commit, and a commit that fails (a full disk) would go unnoticed.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const bool inserted = db.transaction() && InsertJournalRow(query, operation);
    const qint64 id = inserted ? query.value(0).toLongLong() : 0;
    query.finish();
    if (inserted && db.commit()) return id;
    fail(failureOf(query));
    db.rollback();
    return std::nullopt;
}

ArchiveResult ChipArchive::KeepElsewhere(std::optional<ArchiveEntry> entry, const QByteArray& image,
                                         std::optional<JournalEntry> operation, const QString& failure)
{
    if (entry) Complete(*entry, image, operation);
    if (operation && !operation->time.isValid()) operation->time = QDateTime::currentDateTimeUtc();
    ArchiveResult result = Outcome(0, failure);
    // What a server could not take stays on this machine in the local archive, and in a file
    // only when that fails too.
    if (location_.kind == ArchiveLocation::Kind::PostgreSQL) {
        ChipArchive local(ParseArchiveLocation({}), language_);
        if (local.open())
            if (const auto id = entry ? local.Insert(*entry, image, operation) : local.InsertJournal(*operation)) {
                result.localEntry = entry ? *id : 0;
                result.localArchive = local.location().sqliteFile;
                return result;
            }
        result.failure += QLatin1Char(' ') + local.lastFailure();
    }
    const FileResult kept = KeepAsFallback(entry, image, operation);
    if (kept.ok())
        result.fallbackFile = kept.path;
    else
        result.failure += QLatin1Char(' ') + kept.message(language_);
    return result;
}

std::optional<QList<ArchiveEntry>> ChipArchive::List(const ArchiveFilter& filter)
{
    if (!open()) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Rows are read once, in the order of the index on time: no copy of the result is kept.
    query.setForwardOnly(true);
    if (!Run(query, QStringLiteral("SELECT %1 FROM entries ORDER BY time DESC, id DESC").arg(EntryColumns))) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    // A row is made into an entry only once it matches.
    QList<ArchiveEntry> entries;
    while (query.next()) {
        if (Contains(query.value(NoteColumn).toString(), filter.noteText) &&
            Contains(query.value(TypeColumn).toString(), filter.type))
            entries.append(EntryFromRow(query));
    }
    return entries;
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

std::optional<QByteArray> ChipArchive::StoredImage(const QString& sha256, bool& damaged)
{
    damaged = false;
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

std::optional<QList<ArchiveEntry>> ChipArchive::DamagedEntries()
{
    if (!open()) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    // Each image is read and hashed once, however many entries share it.
    query.setForwardOnly(true);
    if (!Run(query, QStringLiteral("SELECT sha256, bytes FROM images"))) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    QSet<QString> damaged;
    while (query.next())
        if (Sha256(query.value(1).toByteArray()) != query.value(0).toString())
            damaged.insert(query.value(0).toString());
    query.finish();
    // Entries whose image is damaged or not there at all (a row removed by hand).
    const QString missing = QStringLiteral("NOT EXISTS (SELECT 1 FROM images WHERE images.sha256 = entries.sha256)");
    if (!Run(query,
             QStringLiteral("SELECT %1, %2 FROM entries ORDER BY time DESC, id DESC").arg(EntryColumns, missing))) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    constexpr int MissingColumn = NoteColumn + 1;
    QList<ArchiveEntry> found;
    while (query.next())
        if (query.value(MissingColumn).toBool() || damaged.contains(query.value(Sha256Column).toString()))
            found.append(EntryFromRow(query));
    return found;
}

ArchiveResult ChipArchive::Note(qint64 id, const QString& text)
{
    if (!Entry(id)) return Outcome(id, lastFailure_);
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const bool noted =
        db.transaction() && Run(query, QStringLiteral("UPDATE entries SET note = ? WHERE id = ?"), {text, id});
    query.finish();
    if (!noted || !db.commit()) {
        fail(failureOf(query));
        db.rollback();
    }
    return Outcome(id, lastFailure_);
}

ArchiveResult ChipArchive::Delete(qint64 id)
{
    const auto entry = Entry(id);
    if (!entry) return Outcome(id, lastFailure_);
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
        fail(failureOf(query));
        db.rollback();
    }
    return Outcome(id, lastFailure_);
}

ArchiveResult ChipArchive::Journal(JournalEntry operation)
{
    if (!operation.time.isValid()) operation.time = QDateTime::currentDateTimeUtc();
    if (open())
        if (const std::optional<qint64> id = InsertJournal(operation)) return Outcome(*id);
    return KeepElsewhere(std::nullopt, {}, operation, lastFailure_);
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
    if (!open()) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT id, time, operation, chip, type, result, sha256 FROM journal ORDER BY time DESC, id DESC"))) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    QList<JournalEntry> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), ArchiveTimeFromText(query.value(1).toString()),
                     query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
                     query.value(5).toString(), query.value(6).toString()});
    return rows;
}
