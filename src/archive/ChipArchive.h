#pragma once
// The archive of every chip image that passes through the programs, and the journal of every chip
// operation. Images are stored once by their SHA-256; an entry is never changed afterwards except
// for its note, and only the user deletes one. SQLite and PostgreSQL share one schema and one code
// path. The database is opened on first use; a damaged, locked or unreachable one gives a result
// naming it (never a throw), and an image it could not take is kept elsewhere.

#include "archive/ArchiveAuthor.h"
#include "archive/ArchiveLocation.h"
#include "archive/ListingQuery.h"
#include "archive/NoteRevisions.h"
#include "model/Language.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class QSqlQuery;

// Where an archived image came from.
namespace ArchiveSource {
inline const QString Read = QStringLiteral("read");
inline const QString BeforeWrite = QStringLiteral("before-write");
// Read for a write the user then stopped at the question of what it would change.
inline const QString BeforeWriteNotMade = QStringLiteral("before-write-not-made");
inline const QString ProgrammerMode = QStringLiteral("programmer-mode");
inline const QString ProgrammerModeBeforeWrite = QStringLiteral("programmer-mode-before-write");
inline const QString CliRead = QStringLiteral("kavro-cli-read");
inline const QString CliBeforeWrite = QStringLiteral("kavro-cli-before-write");
} // namespace ArchiveSource

// The check of the chip after a write.
namespace ArchiveCheck {
inline const QString None = QStringLiteral("none");
inline const QString Matched = QStringLiteral("matched");
inline const QString Differs = QStringLiteral("differs");
inline const QString NotChecked = QStringLiteral("not-checked");
} // namespace ArchiveCheck

struct ArchiveEntry {
    qint64 id = 0;  // given by the archive
    QDateTime time; // set by Add when invalid
    QString chip;
    QString type;   // the controller type selected; may be empty
    QString source; // ArchiveSource
    QString file;   // the document's file name
    QString check = ArchiveCheck::None;
    QString version; // set by Add when empty
    QString sha256;  // set by Add
    QString note;
    // Who made it, set by Add: the database login, the technician and machine as configured.
    QString login;
    QString technician;
    QString machine;
    // The image file of an entry kept as a fallback file and not yet taken into an archive (id 0).
    QString fallbackFile;
    // The entry's identifier in every archive that holds it, set by Add when empty.
    QString uuid{};
    // The identifier of the site (a building's controller) the chip is from; empty when not known.
    QString site{};
    // The note was changed apart in two places and both versions are kept: the newest is shown.
    bool noteConflict = false;
};

struct JournalEntry {
    qint64 id = 0;
    QDateTime time;    // set by Journal when invalid
    QString operation; // read, write, check
    QString chip;
    QString type;
    QString result;
    QString sha256;
    QString login{}; // who made it, set by Journal as an entry's are set by Add
    QString technician{};
    QString machine{};
    QString uuid{}; // set by Journal when empty, as an entry's
    QString site{};
};

// The outcome of an archive operation: on failure a sentence naming the database, and where an
// image or a journal row it could not take was kept instead.
struct ArchiveResult {
    qint64 id = 0;
    QString failure;          // empty on success
    QString fallbackFile;     // the image (or the row) kept as a file; empty when none was needed or possible
    bool noSuchEntry = false; // the failure is that the archive holds no such entry
    // A server's failure: the local archive that took it instead, and the entry it made there.
    QString localArchive{};
    qint64 localEntry = 0;
    bool ok() const { return failure.isEmpty(); }
    bool keptElsewhere() const { return !fallbackFile.isEmpty() || !localArchive.isEmpty(); }
};

// Where a failed operation's image or row went, to follow "kept in": "the file …", "the local
// archive … as entry …"; empty when it went nowhere.
QString KeptElsewhereText(const ArchiveResult& result, Language language);

// How many rows of each table one statement of the archive's check reads.
struct ArchiveCheckBatches {
    int images = 256;
    int entries = 20000;
};

// Prepares `statement`, binds `values` in order (a null text as an empty one) and runs it.
bool RunArchiveStatement(QSqlQuery& query, const QString& statement, const QVariantList& values = {});

class ChipArchive {
public:
    explicit ChipArchive(ArchiveLocation location, Language language = Language::English);
    ~ChipArchive();
    ChipArchive(const ChipArchive&) = delete;
    ChipArchive& operator=(const ChipArchive&) = delete;

    const ArchiveLocation& location() const { return location_; }
    // The language of the failures said from now on.
    void setLanguage(Language language) { language_ = language; }
    Language language() const { return language_; }
    // Whether the database has been opened (on first use).
    bool isOpen() const { return opened_; }
    // Opens the database now, as its first use would, taking in what fallback files hold; false,
    // with lastFailure(), when it cannot be used. Lists of what still waits in files come after it.
    bool Open() { return open(); }

    // Keeps the image and its entry; they go elsewhere (KeepElsewhere) when the database fails.
    // An operation's journal row given with them is committed with them, in the same commit.
    // When the archive opens, what fallback files hold is taken in, and the files removed.
    ArchiveResult Add(ArchiveEntry entry, const QByteArray& image, std::optional<JournalEntry> operation = {});
    // Keeps what the archive failed to take (`failure`) elsewhere, the archive not tried again (a
    // command that found it unusable, locked or full, waits for it only once): a server's in the
    // local archive, or else, and an SQLite archive's, in a fallback file.
    ArchiveResult KeepElsewhere(std::optional<ArchiveEntry> entry, const QByteArray& image,
                                std::optional<JournalEntry> operation, const QString& failure);
    // Newest first.
    std::optional<QList<ArchiveEntry>> List(const ArchiveFilter& filter = {});
    // The entries the filter finds within the range, newest first, each handed to `row` as the
    // database gives it and kept nowhere; `row` returns false to stop. False when the listing failed.
    bool EachEntry(const ArchiveFilter& filter, const ListingRange& range,
                   const std::function<bool(const ArchiveEntry&)>& row);
    std::optional<ArchiveEntry> Entry(qint64 id);
    // The stored image, checked against its SHA-256: bytes that no longer match it are never given
    // out (a damaged file or a changed row), and the failure names the image, or the entry.
    std::optional<QByteArray> Image(const QString& sha256);
    std::optional<QByteArray> Image(const ArchiveEntry& entry);
    // Every entry whose image is damaged or missing, newest first; empty when all are whole. Read
    // in batches: each statement within the server's bound, the memory that of one batch.
    std::optional<QList<ArchiveEntry>> DamagedEntries(ArchiveCheckBatches batches = {});
    // A new revision of the entry's note, following every version it had: changing a note in
    // conflict resolves it.
    ArchiveResult Note(qint64 id, const QString& text);
    // The versions of the entry's note no later revision follows, newest first: more than one is
    // a conflict. Empty when the note was never changed.
    std::optional<QList<NoteRevision>> NoteVersions(const ArchiveEntry& entry);
    // Marks the entry deleted: it is no longer listed or given, and its image stays. On a shared
    // server only the owner of the tables may.
    ArchiveResult Delete(qint64 id);
    // Brings back an entry marked deleted.
    ArchiveResult Undelete(qint64 id);
    // One row of the journal; it goes to a fallback file when the database fails.
    ArchiveResult Journal(JournalEntry operation);
    // Newest first.
    std::optional<QList<JournalEntry>> JournalEntries();
    // The journal's rows within the range, newest first, as EachEntry hands entries.
    bool EachJournalRow(const ListingRange& range, const std::function<bool(const JournalEntry&)>& row);

    // Takes every schema step missing and, on a server, sets up the technicians' role, grants and
    // row policies (ArchiveAccessScript); run by the owner of the tables.
    ArchiveResult Initialise();

    // The archive's further tables (its sites) worked on this archive's connection, opened as every
    // operation opens it: `statements` runs within the call bound, in one checked transaction when
    // `change` is set, and returns false when a statement failed. False, with lastFailure(), when
    // the archive cannot be used or a statement failed; a change this login may not make is said
    // with `refusal`.
    bool RunStatements(const std::function<bool(QSqlQuery&)>& statements, bool change, const QString& refusal = {});
    // Who makes a row: the database login (known once the archive is open), the technician and
    // the machine as configured.
    const QString& login() const { return login_; }
    const ArchiveAuthor& author() const { return author_; }
    // The open connection, for a class of this layer that works on the tables itself (the sync);
    // nothing, with lastFailure(), when the archive cannot be used.
    std::optional<QSqlDatabase> Connection();

    // Why the last operation failed, naming the database; empty after a success.
    const QString& lastFailure() const { return lastFailure_; }

    static QString Sha256(const QByteArray& image);

private:
    bool open();
    bool fail(const QString& reason);
    // The failure of a call that waited on the server past its bound: the connection is closed,
    // and the server is not asked again for a while, so a command waits once, not at every step.
    bool failUnanswered();
    // The failure of a change the database does not let this login make.
    void refuse(const QString& reason);
    // The failure of a statement, or of the server when it did not answer in time.
    bool failStatement(const QSqlQuery& query, bool unanswered);
    // The failure of a transaction's statement or commit, rolled back.
    void failAndRollBack(QSqlDatabase& db, const QSqlQuery& query, bool unanswered);
    // Runs one statement of a listing within the server's call bound; false, said, when it fails.
    bool RunBounded(const QSqlDatabase& db, QSqlQuery& query, const ListingSql& listing);
    // The stored bytes of `sha256`; `damaged` tells bytes that no longer match it.
    std::optional<QByteArray> StoredImage(const QString& sha256, bool& damaged);
    // Takes in what the fallback files hold, each record in a commit of its own before its files go.
    void TakeInFallbackFiles();
    // The failure of the statement last run on the connection, or of the connection itself.
    QString failureOf(const QSqlQuery& query) const;
    // The entry, its image and its journal row in one checked commit; the new entry's id.
    std::optional<qint64> Insert(const ArchiveEntry& entry, const QByteArray& image,
                                 std::optional<JournalEntry> operation);
    // One journal row in a checked commit; its id.
    std::optional<qint64> InsertJournal(JournalEntry operation);
    // Inserts the row, its time set when invalid; the query is left on the row's new id.
    bool InsertJournalRow(QSqlQuery& query, JournalEntry& operation) const;
    // Runs an UPDATE of entry `id`; `refusal` is the failure when the login may not make it.
    // `also` runs in the same transaction once the entry is changed; false from it rolls back.
    ArchiveResult changeEntry(qint64 id, const QString& statement, const QVariantList& values, const QString& refusal,
                              const std::function<bool(QSqlQuery&)>& also = {});
    QString connection_;
    ArchiveLocation location_;
    Language language_;
    bool opened_ = false;
    bool entryMissing_ = false; // the last operation failed for want of the entry asked for
    QString lastFailure_;
    ArchiveAuthor author_;
    QString login_; // the database login, asked of the server at open
    // While running, opening is not tried again; `unusable_` says why.
    QDeadlineTimer retryAfter_{0};
    QString unusable_;
};
