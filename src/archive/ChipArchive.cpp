#include "archive/ChipArchive.h"

#include "archive/ArchiveFallback.h"
#include "archive/ArchiveSchema.h"
#include "archive/ArchiveStatement.h"
#include "model/FileIO.h"
#include "archive/ArchiveTime.h"
#include "archive/ArchiveUuid.h"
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
// How long a server that could not be reached or did not answer is not asked again.
constexpr int RetryAfterMs = 30000;
// The error PostgreSQL gives a login refused what it asked.
const QString PermissionDenied = QStringLiteral("42501");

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

const QString& OrAuthor(const QString& recorded, const QString& configured)
{
    return recorded.isEmpty() ? configured : recorded;
}

ArchiveResult Outcome(qint64 id, const QString& failure = {})
{
    ArchiveResult result;
    result.id = id;
    result.failure = failure;
    return result;
}

// What the caller leaves to the archive of an operation's row: its time and its identifier.
void CompleteJournalRow(JournalEntry& operation, const QDateTime& time = QDateTime::currentDateTimeUtc())
{
    if (!operation.time.isValid()) operation.time = time;
    if (operation.uuid.isEmpty()) operation.uuid = NewArchiveUuid(operation.time);
}

// What the caller leaves to the archive: the time, the program's version, the image's hash and
// the identifier.
void Complete(ArchiveEntry& entry, const QByteArray& image, std::optional<JournalEntry>& operation)
{
    if (!entry.time.isValid()) entry.time = QDateTime::currentDateTimeUtc();
    if (entry.version.isEmpty()) entry.version = QStringLiteral(KAVRO_VERSION);
    entry.sha256 = ChipArchive::Sha256(image);
    if (entry.uuid.isEmpty()) entry.uuid = NewArchiveUuid(entry.time);
    if (operation) CompleteJournalRow(*operation, entry.time);
}

} // namespace

bool RunArchiveStatement(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    return Run(query, statement, values);
}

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

void ChipArchive::failAndRollBack(QSqlDatabase& db, const QSqlQuery& query, bool unanswered)
{
    // A connection the bound shut has nothing left to roll back.
    if (unanswered) {
        failUnanswered();
        return;
    }
    fail(failureOf(query));
    db.rollback();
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
        TakeInFallbackFiles();
        lastFailure_.clear();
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

QString ChipArchive::failureOf(const QSqlQuery& query) const
{
    return query.lastError().isValid() ? query.lastError().text()
                                       : QSqlDatabase::database(connection_, false).lastError().text();
}

void ChipArchive::TakeInFallbackFiles()
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The rows are this program's login's: the files were kept on this machine, by this user. A
    // record kept before it said who made it is this program's technician's.
    for (const FallbackRecord& record : ListFallbackRecords(language_).records) {
        const ServerCallBound bound(db);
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
                                   "note, login, technician, machine, uuid, site_uuid) SELECT ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM entries WHERE uuid = ?)"),
                    {time, entry.chip, entry.type, entry.source, entry.file, entry.check, entry.version, entry.sha256,
                     entry.note, login_, OrAuthor(entry.technician, author_.technician),
                     OrAuthor(entry.machine, author_.machine), entry.uuid, entry.site, entry.uuid});
        }
        if (taken && record.operation) {
            const JournalEntry& row = *record.operation;
            const QString time = ArchiveTimeText(row.time);
            taken = Run(query,
                        QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256, login, "
                                       "technician, machine, uuid, site_uuid) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                       "WHERE NOT EXISTS (SELECT 1 FROM journal WHERE uuid = ?)"),
                        {time, row.operation, row.chip, row.type, row.result, row.sha256, login_,
                         OrAuthor(row.technician, author_.technician), OrAuthor(row.machine, author_.machine), row.uuid,
                         row.site, row.uuid});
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
    entry.technician = author_.technician;
    entry.machine = author_.machine;
    if (open())
        if (const std::optional<qint64> id = Insert(entry, image, operation)) return Outcome(*id);
    return KeepElsewhere(entry, image, operation, lastFailure_);
}

std::optional<qint64> ChipArchive::Insert(const ArchiveEntry& entry, const QByteArray& image,
                                          std::optional<JournalEntry> operation)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    const bool added =
        db.transaction() &&
        Run(query, QStringLiteral("INSERT INTO images (sha256, bytes) VALUES (?, ?) ON CONFLICT (sha256) DO NOTHING"),
            {entry.sha256, image}) &&
        Run(query,
            QStringLiteral(
                "INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note, "
                "login, technician, machine, uuid, site_uuid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?) RETURNING id"),
            {ArchiveTimeText(entry.time), entry.chip, entry.type, entry.source, entry.file, entry.check, entry.version,
             entry.sha256, entry.note, login_, entry.technician, entry.machine, entry.uuid, entry.site}) &&
        query.next();
    const qint64 id = added ? query.value(0).toLongLong() : 0;
    query.finish();
    const bool journalled = added && (!operation || InsertJournalRow(query, *operation));
    query.finish();
    if (journalled && db.commit()) return id;
    failAndRollBack(db, query, bound.expired());
    return std::nullopt;
}

std::optional<qint64> ChipArchive::InsertJournal(JournalEntry operation)
{
    // An explicit commit: in autocommit the row of an INSERT ... RETURNING is given out before
    // its commit, and a commit that fails (a full disk) would go unnoticed.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    const bool inserted = db.transaction() && InsertJournalRow(query, operation);
    const qint64 id = inserted ? query.value(0).toLongLong() : 0;
    query.finish();
    if (inserted && db.commit()) return id;
    failAndRollBack(db, query, bound.expired());
    return std::nullopt;
}

ArchiveResult ChipArchive::KeepElsewhere(std::optional<ArchiveEntry> entry, const QByteArray& image,
                                         std::optional<JournalEntry> operation, const QString& failure)
{
    if (entry) {
        Complete(*entry, image, operation);
        entry->technician = author_.technician;
        entry->machine = author_.machine;
    }
    if (operation) {
        CompleteJournalRow(*operation);
        operation->technician = author_.technician;
        operation->machine = author_.machine;
    }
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

ArchiveResult ChipArchive::changeEntry(qint64 id, const QString& statement, const QVariantList& values,
                                       const QString& refusal, const std::function<bool(QSqlQuery&)>& also)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    bool ran = db.transaction() && Run(query, statement, values);
    const int changed = ran ? query.numRowsAffected() : 0;
    query.finish();
    if (ran && changed > 0 && also) ran = also(query);
    if (!ran && query.lastError().nativeErrorCode() == PermissionDenied) {
        // A login the server refuses this change is told what it may do, not the server's words.
        refuse(refusal);
        db.rollback();
    } else if (ran && changed == 0) {
        // The row policies hide the entry from this change: it is another login's.
        refuse(refusal);
        db.rollback();
    } else if (!ran || !db.commit()) {
        failAndRollBack(db, query, bound.expired());
    }
    return Outcome(id, lastFailure_);
}

ArchiveResult ChipArchive::Note(qint64 id, const QString& text)
{
    const auto entry = Entry(id);
    if (!entry) return {id, lastFailure_, {}, entryMissing_};
    // The new revision follows every version the note had, so the note has one version again.
    const auto addRevision = [&](QSqlQuery& query) {
        const auto revisions = ReadNoteRevisions(query, entry->uuid);
        if (!revisions) return false;
        QStringList followed;
        for (const NoteRevision& head : NoteHeads(*revisions)) followed << head.uuid;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const bool added = InsertNoteRevision(query, {NewArchiveUuid(now), entry->uuid, followed, text, now, login_,
                                                      author_.technician, author_.machine});
        if (!added || !entry->noteConflict) return added;
        const bool resolved = Run(query, QStringLiteral("UPDATE entries SET note_conflict = FALSE WHERE id = ?"), {id});
        query.finish();
        return resolved;
    };
    return changeEntry(id, QStringLiteral("UPDATE entries SET note = ? WHERE id = ? AND NOT deleted"), {text, id},
                       Tr(language_, "запись %1 сделана другим логином: менять можно примечания только своих записей",
                          "entry %1 was made by another login: this login changes the notes of its own entries only")
                           .arg(id),
                       addRevision);
}

std::optional<QList<NoteRevision>> ChipArchive::NoteVersions(const ArchiveEntry& entry)
{
    if (!open()) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    const auto revisions = ReadNoteRevisions(query, entry.uuid);
    if (!revisions) {
        failStatement(query, bound.expired());
        return std::nullopt;
    }
    return NoteHeads(*revisions);
}

std::optional<QSqlDatabase> ChipArchive::Connection()
{
    if (!open()) return std::nullopt;
    return QSqlDatabase::database(connection_, false);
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
    CompleteJournalRow(operation);
    if (open())
        if (const std::optional<qint64> id = InsertJournal(operation)) return Outcome(*id);
    return KeepElsewhere(std::nullopt, {}, operation, lastFailure_);
}

bool ChipArchive::InsertJournalRow(QSqlQuery& query, JournalEntry& operation) const
{
    CompleteJournalRow(operation);
    operation.login = login_;
    operation.technician = author_.technician;
    operation.machine = author_.machine;
    return Run(query,
               QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256, login, technician, "
                              "machine, uuid, site_uuid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
               {ArchiveTimeText(operation.time), operation.operation, operation.chip, operation.type, operation.result,
                operation.sha256, operation.login, operation.technician, operation.machine, operation.uuid,
                operation.site}) &&
           query.next();
}

bool ChipArchive::RunStatements(const std::function<bool(QSqlQuery&)>& statements, bool change, const QString& refusal)
{
    if (!open()) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const ServerCallBound bound(db);
    QSqlQuery query(db);
    const bool ran = (!change || db.transaction()) && statements(query);
    query.finish();
    if (ran && (!change || db.commit())) return true;
    if (!ran && change && query.lastError().nativeErrorCode() == PermissionDenied) {
        refuse(refusal);
        db.rollback();
    } else if (change) {
        failAndRollBack(db, query, bound.expired());
    } else {
        failStatement(query, bound.expired());
    }
    return false;
}
