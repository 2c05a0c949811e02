#include "archive/ChipArchive.h"

#include "archive/ArchiveFallback.h"
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveTime.h"
#include "archive/ListingIndexes.h"
#include "archive/ServerConnection.h"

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
constexpr int NewDatabasePageSize = 8192;
// Rows a listing reads at a time.
constexpr int ListingChunkRows = 20000;
// How long a server that could not be reached or did not answer is not asked again.
constexpr int RetryAfterMs = 30000;
// The error PostgreSQL gives a login refused what it asked.
const QString PermissionDenied = QStringLiteral("42501");

const QString EntryColumns =
    QStringLiteral("id, time, chip, type, source, file, \"check\", version, sha256, note, login, technician, machine");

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
    entry.login = row.value(10).toString();
    entry.technician = row.value(11).toString();
    entry.machine = row.value(12).toString();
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
        : connection_(NewConnectionName()), location_(std::move(location)), language_(language),
          author_(ArchiveAuthorFromEnvironment())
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

void ChipArchive::refuse(const QString& reason)
{
    lastFailure_ = Tr(language_, "Архив микросхем %1 не разрешает логину %2 это действие: %3",
                      "The chip archive %1 does not let the login %2 do that: %3")
                       .arg(location_.displayName(), login_, reason);
}

bool ChipArchive::failUnanswered()
{
    fail(Tr(language_, "сервер не ответил за %1 с", "the server did not answer within %1 s")
             .arg(ServerCallLimitSeconds));
    QSqlDatabase::database(connection_, false).close();
    opened_ = false;
    unusable_ = lastFailure_;
    retryAfter_.setRemainingTime(RetryAfterMs);
    return false;
}

bool ChipArchive::failStatement(const QSqlQuery& query, bool unanswered)
{
    return unanswered ? failUnanswered() : fail(query.lastError().text());
}

bool ChipArchive::RunBounded(const QSqlDatabase& db, QSqlQuery& query, const ListingSql& listing)
{
    // One chunk of a listing is one call: its rows are in hand once it has run, so a long listing
    // read slowly (a terminal paging it) is not cut off by the bound.
    bool ran = false;
    bool unanswered = false;
    {
        const ServerCallBound bound(db);
        ran = Run(query, listing.text, listing.values);
        unanswered = bound.expired();
    }
    return ran || failStatement(query, unanswered);
}

bool ChipArchive::open()
{
    lastFailure_.clear();
    entryMissing_ = false;
    if (opened_) return true;
    if (location_.unreadable)
        return fail(Tr(language_,
                       "адрес сервера не разобрать (@, :, / и ? в имени или пароле пишутся как %40, %3A, %2F и %3F); "
                       "ничего не отправлено",
                       "the server's address cannot be read (an @, :, / or ? in the user name or password is written "
                       "%40, %3A, %2F or %3F); nothing was sent"));
    if (!retryAfter_.hasExpired()) {
        lastFailure_ = unusable_;
        return false;
    }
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
        db.setConnectOptions(ServerConnectOptions(location_));
    }
    if (!db.open()) {
        fail(db.lastError().text());
        if (!sqlite) {
            unusable_ = lastFailure_;
            retryAfter_.setRemainingTime(RetryAfterMs);
        }
        return false;
    }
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
    const ServerCallBound bound(db);
    QString reason;
    if (sqlite)
        login_ = SystemLogin();
    else if (query.exec(QStringLiteral("SELECT current_user")) && query.next())
        login_ = query.value(0).toString();
    else
        reason = query.lastError().text();
    query.finish();
    if (reason.isEmpty() && UpgradeArchiveSchema(db, location_.kind, &reason)) {
        opened_ = true;
        return true;
    }
    if (bound.expired()) return failUnanswered();
    db.close();
    return fail(reason);
}

ArchiveResult ChipArchive::Initialise()
{
    if (!open()) return {0, lastFailure_, {}};
    if (location_.kind == ArchiveLocation::Kind::SQLite) return {};
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    bool done = db.transaction();
    for (const QString& statement : ArchiveAccessScript()) done = done && query.exec(statement);
    query.finish();
    if (done && db.commit()) return {};
    const bool unanswered = bound.expired();
    failStatement(query, unanswered);
    if (!unanswered) db.rollback();
    return {0, lastFailure_, {}};
}

ArchiveResult ChipArchive::Add(ArchiveEntry entry, const QByteArray& image, std::optional<JournalEntry> operation)
{
    if (!entry.time.isValid()) entry.time = QDateTime::currentDateTimeUtc();
    if (entry.version.isEmpty()) entry.version = QStringLiteral(KAVRO_VERSION);
    entry.sha256 = Sha256(image);
    entry.technician = author_.technician;
    entry.machine = author_.machine;
    ArchiveResult result;
    if (open()) {
        entry.login = login_;
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        const ServerCallBound bound(db);
        QSqlQuery query(db);
        const bool added =
            db.transaction() &&
            Run(query,
                QStringLiteral("INSERT INTO images (sha256, bytes) VALUES (?, ?) ON CONFLICT (sha256) DO NOTHING"),
                {entry.sha256, image}) &&
            Run(query,
                QStringLiteral("INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note, "
                               "login, technician, machine) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                {ArchiveTimeText(entry.time), entry.chip, entry.type, entry.source, entry.file, entry.check,
                 entry.version, entry.sha256, entry.note, entry.login, entry.technician, entry.machine}) &&
            query.next();
        if (added) result.id = query.value(0).toLongLong();
        query.finish();
        const bool journalled = added && (!operation || InsertJournalRow(query, *operation));
        query.finish();
        if (journalled && db.commit()) return result;
        if (bound.expired()) {
            failUnanswered();
        } else {
            fail(query.lastError().isValid() ? query.lastError().text() : db.lastError().text());
            db.rollback();
        }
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

std::optional<QByteArray> ChipArchive::Image(const QString& sha256)
{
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
    return query.value(0).toByteArray();
}

ArchiveResult ChipArchive::changeEntry(qint64 id, const QString& statement, const QVariantList& values,
                                       const QString& refusal)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    if (!Run(query, statement, values)) {
        // A login the server refuses this change is told what it may do, not the server's words.
        if (query.lastError().nativeErrorCode() == PermissionDenied)
            refuse(refusal);
        else
            failStatement(query, bound.expired());
    } else if (query.numRowsAffected() == 0) {
        // The row policies hide the entry from this change: it is another login's.
        refuse(refusal);
    }
    return {id, lastFailure_, {}};
}

ArchiveResult ChipArchive::Note(qint64 id, const QString& text)
{
    if (!Entry(id)) return {id, lastFailure_, {}, entryMissing_};
    return changeEntry(id, QStringLiteral("UPDATE entries SET note = ? WHERE id = ? AND NOT deleted"), {text, id},
                       Tr(language_, "запись %1 сделана другим логином: менять можно примечания только своих записей",
                          "entry %1 was made by another login: this login changes the notes of its own entries only")
                           .arg(id));
}

ArchiveResult ChipArchive::Delete(qint64 id)
{
    if (!Entry(id)) return {id, lastFailure_, {}, entryMissing_};
    return changeEntry(
        id, QStringLiteral("UPDATE entries SET deleted = TRUE WHERE id = ? AND NOT deleted"), {id},
        Tr(language_, "удаляет записи только владелец архива", "only the archive's owner deletes entries"));
}

ArchiveResult ChipArchive::Undelete(qint64 id)
{
    if (!open()) return {id, lastFailure_, {}};
    // Asked first, so that a login that may not bring an entry back is told so, and one asking for
    // an entry that is not deleted is told that.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    {
        const ServerCallBound bound(db);
        QSqlQuery query(db);
        if (!Run(query, QStringLiteral("SELECT 1 FROM entries WHERE id = ? AND deleted"), {id})) {
            failStatement(query, bound.expired());
            return {id, lastFailure_, {}};
        }
        if (!query.next()) {
            lastFailure_ = Tr(language_, "В архиве микросхем %1 нет удалённой записи %2",
                              "The chip archive %1 holds no deleted entry %2")
                               .arg(location_.displayName())
                               .arg(id);
            return {id, lastFailure_, {}, true};
        }
    }
    return changeEntry(id, QStringLiteral("UPDATE entries SET deleted = FALSE WHERE id = ? AND deleted"), {id},
                       Tr(language_, "возвращает удалённые записи только владелец архива",
                          "only the archive's owner brings deleted entries back"));
}

ArchiveResult ChipArchive::Journal(JournalEntry operation)
{
    if (!open()) return {0, lastFailure_, {}};
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    if (!InsertJournalRow(query, operation)) {
        failStatement(query, bound.expired());
        return {0, lastFailure_, {}};
    }
    return {query.value(0).toLongLong(), {}, {}};
}

bool ChipArchive::InsertJournalRow(QSqlQuery& query, JournalEntry& operation) const
{
    if (!operation.time.isValid()) operation.time = QDateTime::currentDateTimeUtc();
    operation.login = login_;
    operation.technician = author_.technician;
    operation.machine = author_.machine;
    return Run(query,
               QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256, login, technician, "
                              "machine) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
               {ArchiveTimeText(operation.time), operation.operation, operation.chip, operation.type, operation.result,
                operation.sha256, operation.login, operation.technician, operation.machine}) &&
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
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // In chunks from the newest, as EachEntry reads entries.
    qint64 left = range.limit > 0 ? range.limit : -1;
    ListingRange chunk = range;
    chunk.limit = left > 0 && left < ListingChunkRows ? int(left) : ListingChunkRows;
    for (;;) {
        const ListingSql listing = JournalListingSql(
            QStringLiteral("id, time, operation, chip, type, result, sha256, login, technician, machine"), chunk);
        if (!RunBounded(db, query, listing)) return false;
        int read = 0;
        while (query.next()) {
            ++read;
            const JournalEntry journalRow{query.value(0).toLongLong(), ArchiveTimeFromText(query.value(1).toString()),
                                          query.value(2).toString(),   query.value(3).toString(),
                                          query.value(4).toString(),   query.value(5).toString(),
                                          query.value(6).toString(),   query.value(7).toString(),
                                          query.value(8).toString(),   query.value(9).toString()};
            chunk.after = ListingKey{journalRow.time, journalRow.id};
            if (!row(journalRow) || --left == 0) return true;
        }
        if (query.lastError().isValid()) return fail(query.lastError().text());
        query.finish();
        if (read < chunk.limit) return true;
    }
}
