#include "archive/ArchiveSchema.h"

#include "archive/ArchiveTime.h"
#include "archive/ListingIndexes.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// The statements of one step, for each database. A later step is one more row.
struct SchemaStep {
    int version;
    QStringList sqlite;
    QStringList postgresql;
};

// A random identifier made by SQLite, for the rows made before rows carried one.
const QString SqliteRandomUuid = QStringLiteral(
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || "
    "substr('89ab', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))");
// A site is made once; what it is called and where it is are its revisions, each naming the one
// it replaces (two revisions of one parent are two versions to choose from).
const QString SiteTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS sites (uuid TEXT PRIMARY KEY, time TEXT NOT NULL, login TEXT NOT NULL, "
                   "technician TEXT NOT NULL, machine TEXT NOT NULL)");
const QString SiteRevisionTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS site_revisions (uuid TEXT PRIMARY KEY, site_uuid TEXT NOT NULL REFERENCES "
    "sites(uuid), parent_uuid TEXT NOT NULL, address TEXT NOT NULL, entrance TEXT NOT NULL, type TEXT NOT NULL, "
    "note TEXT NOT NULL, time TEXT NOT NULL, login TEXT NOT NULL, technician TEXT NOT NULL, machine TEXT NOT NULL)");

// A note is never overwritten: each change is a revision naming the ones it follows.
const QString NoteRevisionTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS note_revisions (uuid TEXT PRIMARY KEY, entry_uuid TEXT NOT NULL, "
                   "parent_uuids TEXT NOT NULL, text TEXT NOT NULL, time TEXT NOT NULL, login TEXT NOT NULL, "
                   "technician TEXT NOT NULL, machine TEXT NOT NULL)");
// The site an entry is of, named after the entry was made: each naming is a row of its own, never
// an overwrite, and the newest names the entry's site. The entry's site_uuid shows it, set by the
// database itself whenever a naming arrives (made here or taken from elsewhere) and whenever an
// entry arrives after its naming (a laptop may take a naming before the entry it names).
const QString EntrySiteTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS entry_sites (uuid TEXT PRIMARY KEY, entry_uuid TEXT NOT NULL, "
                   "site_uuid TEXT NOT NULL, time TEXT NOT NULL, login TEXT NOT NULL, technician TEXT NOT NULL, "
                   "machine TEXT NOT NULL)");
const QString EntrySiteIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS entry_sites_by_entry ON entry_sites (entry_uuid, time)");
const QString NewestEntrySite =
    QStringLiteral("(SELECT site_uuid FROM entry_sites WHERE entry_uuid = %1 ORDER BY time DESC, uuid DESC LIMIT 1)");
// On a server a technician may not change another's entry: the naming's site is shown by a
// function that runs as the owner of the tables. A server takes an entry before any naming of it
// (a laptop sends its entries first, and no one names an entry the server does not hold yet).
const QString ShowEntrySiteFunction =
    QStringLiteral("CREATE OR REPLACE FUNCTION kavro_show_entry_site() RETURNS trigger LANGUAGE plpgsql "
                   "SECURITY DEFINER SET search_path FROM CURRENT AS $$ BEGIN UPDATE entries SET site_uuid = %1 "
                   "WHERE uuid = NEW.entry_uuid; RETURN NULL; END $$")
        .arg(NewestEntrySite.arg(QStringLiteral("NEW.entry_uuid")));

// A server's order of the rows it was given: the adding transaction, then a number taken from one
// sequence. A sequence number is taken at the insert, not at the commit, so a reader sees a later
// number before an earlier one still being committed; a transaction older than every one still
// running is finished for good, and rows are read in the order of their transactions up to there.
const QString SyncOrder = QStringLiteral(
    "ALTER TABLE %1 ADD COLUMN IF NOT EXISTS xact BIGINT NOT NULL DEFAULT (pg_current_xact_id()::text::bigint), "
    "ADD COLUMN IF NOT EXISTS seq BIGINT NOT NULL DEFAULT nextval('sync_seq')");
const QString SyncOrderIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS %1_by_sync ON %1 (xact, seq)");

const QList<SchemaStep>& Steps()
{
    // clang-format off
    static const QList<SchemaStep> steps{
        // The first tables: images stored once by hash, the entries using them, the journal.
        {1,
         {"CREATE TABLE IF NOT EXISTS images (sha256 TEXT PRIMARY KEY, bytes BLOB NOT NULL)",
          "CREATE TABLE IF NOT EXISTS entries (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, "
          "chip TEXT NOT NULL, type TEXT NOT NULL, source TEXT NOT NULL, file TEXT NOT NULL, \"check\" TEXT NOT NULL, "
          "version TEXT NOT NULL, sha256 TEXT NOT NULL REFERENCES images(sha256), note TEXT NOT NULL)",
          "CREATE INDEX IF NOT EXISTS entries_by_time ON entries (time)",
          "CREATE TABLE IF NOT EXISTS journal (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, "
          "operation TEXT NOT NULL, chip TEXT NOT NULL, type TEXT NOT NULL, result TEXT NOT NULL, sha256 TEXT NOT NULL)"},
         {"CREATE TABLE IF NOT EXISTS images (sha256 TEXT PRIMARY KEY, bytes BYTEA NOT NULL)",
          "CREATE TABLE IF NOT EXISTS entries (id BIGSERIAL PRIMARY KEY, time TEXT NOT NULL, "
          "chip TEXT NOT NULL, type TEXT NOT NULL, source TEXT NOT NULL, file TEXT NOT NULL, \"check\" TEXT NOT NULL, "
          "version TEXT NOT NULL, sha256 TEXT NOT NULL REFERENCES images(sha256), note TEXT NOT NULL)",
          "CREATE INDEX IF NOT EXISTS entries_by_time ON entries (time)",
          "CREATE TABLE IF NOT EXISTS journal (id BIGSERIAL PRIMARY KEY, time TEXT NOT NULL, "
          "operation TEXT NOT NULL, chip TEXT NOT NULL, type TEXT NOT NULL, result TEXT NOT NULL, sha256 TEXT NOT NULL)"}},
        // Who made each entry and journal row (the database login, the technician and machine as
        // configured), and a delete as a mark that its owner can take back.
        {2,
         {"ALTER TABLE entries ADD COLUMN login TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE entries ADD COLUMN technician TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE entries ADD COLUMN machine TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE entries ADD COLUMN deleted BOOLEAN NOT NULL DEFAULT FALSE",
          "ALTER TABLE journal ADD COLUMN login TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE journal ADD COLUMN technician TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE journal ADD COLUMN machine TEXT NOT NULL DEFAULT ''"},
         {"ALTER TABLE entries ADD COLUMN IF NOT EXISTS login TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE entries ADD COLUMN IF NOT EXISTS technician TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE entries ADD COLUMN IF NOT EXISTS machine TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE entries ADD COLUMN IF NOT EXISTS deleted BOOLEAN NOT NULL DEFAULT FALSE",
          "ALTER TABLE journal ADD COLUMN IF NOT EXISTS login TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE journal ADD COLUMN IF NOT EXISTS technician TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE journal ADD COLUMN IF NOT EXISTS machine TEXT NOT NULL DEFAULT ''"}},
        // The indexes that keep a large archive quick to list, search and clean up.
        {3, ListingIndexStatements(ArchiveLocation::Kind::SQLite),
         ListingIndexStatements(ArchiveLocation::Kind::PostgreSQL)},
        // Rows named by identifiers made where they are made, so that archives exchanging rows agree
        // on them (rows made before get random ones); the buildings' controllers (sites), whose
        // details are revisions, never overwritten; and the site an entry or an operation was of.
        {4,
         {"ALTER TABLE entries ADD COLUMN uuid TEXT",
          QStringLiteral("UPDATE entries SET uuid = %1 WHERE uuid IS NULL").arg(SqliteRandomUuid),
          "CREATE UNIQUE INDEX IF NOT EXISTS entries_by_uuid ON entries (uuid)",
          "ALTER TABLE entries ADD COLUMN site_uuid TEXT NOT NULL DEFAULT ''",
          "CREATE INDEX IF NOT EXISTS entries_by_site ON entries (site_uuid, time)",
          "ALTER TABLE journal ADD COLUMN uuid TEXT",
          QStringLiteral("UPDATE journal SET uuid = %1 WHERE uuid IS NULL").arg(SqliteRandomUuid),
          "CREATE UNIQUE INDEX IF NOT EXISTS journal_by_uuid ON journal (uuid)",
          "ALTER TABLE journal ADD COLUMN site_uuid TEXT NOT NULL DEFAULT ''",
          SiteTable,
          SiteRevisionTable,
          "CREATE INDEX IF NOT EXISTS site_revisions_by_site ON site_revisions (site_uuid, time)"},
         {"ALTER TABLE entries ADD COLUMN IF NOT EXISTS uuid TEXT",
          "UPDATE entries SET uuid = gen_random_uuid()::text WHERE uuid IS NULL",
          "ALTER TABLE entries ALTER COLUMN uuid SET NOT NULL",
          "CREATE UNIQUE INDEX IF NOT EXISTS entries_by_uuid ON entries (uuid)",
          "ALTER TABLE entries ADD COLUMN IF NOT EXISTS site_uuid TEXT NOT NULL DEFAULT ''",
          "CREATE INDEX IF NOT EXISTS entries_by_site ON entries (site_uuid, time)",
          "ALTER TABLE journal ADD COLUMN IF NOT EXISTS uuid TEXT",
          "UPDATE journal SET uuid = gen_random_uuid()::text WHERE uuid IS NULL",
          "ALTER TABLE journal ALTER COLUMN uuid SET NOT NULL",
          "CREATE UNIQUE INDEX IF NOT EXISTS journal_by_uuid ON journal (uuid)",
          "ALTER TABLE journal ADD COLUMN IF NOT EXISTS site_uuid TEXT NOT NULL DEFAULT ''",
          SiteTable,
          SiteRevisionTable,
          "CREATE INDEX IF NOT EXISTS site_revisions_by_site ON site_revisions (site_uuid, time)"}},
        // Notes indexed on PostgreSQL with their spaces and punctuation, as SQLite's index holds them.
        {5, NoteIndexStatements(ArchiveLocation::Kind::SQLite), NoteIndexStatements(ArchiveLocation::Kind::PostgreSQL)},
        // A site's history: the chip operations of its controller, found without reading the journal.
        {6,
         {"CREATE INDEX IF NOT EXISTS journal_by_site ON journal (site_uuid, time)"},
         {"CREATE INDEX IF NOT EXISTS journal_by_site ON journal (site_uuid, time)"}},
        // Syncing a laptop's archive with a server. On the laptop, every row made there waits
        // (sent = 0) until the server holds it, and the server's rows are taken from where the
        // last sync ended (sync_cursors). On the server, every row records the transaction that
        // added it (xact) and a number (seq) in the order they were added. Notes are revisions.
        {7,
         {"ALTER TABLE entries ADD COLUMN sent BOOLEAN NOT NULL DEFAULT FALSE",
          "ALTER TABLE journal ADD COLUMN sent BOOLEAN NOT NULL DEFAULT FALSE",
          "ALTER TABLE sites ADD COLUMN sent BOOLEAN NOT NULL DEFAULT FALSE",
          "ALTER TABLE site_revisions ADD COLUMN sent BOOLEAN NOT NULL DEFAULT FALSE",
          "ALTER TABLE entries ADD COLUMN note_conflict BOOLEAN NOT NULL DEFAULT FALSE",
          NoteRevisionTable,
          "CREATE INDEX IF NOT EXISTS note_revisions_by_entry ON note_revisions (entry_uuid)",
          "ALTER TABLE note_revisions ADD COLUMN sent BOOLEAN NOT NULL DEFAULT FALSE",
          "CREATE INDEX IF NOT EXISTS entries_waiting ON entries (id) WHERE sent = 0",
          "CREATE INDEX IF NOT EXISTS journal_waiting ON journal (id) WHERE sent = 0",
          "CREATE TABLE IF NOT EXISTS sync_cursors (server TEXT NOT NULL, source TEXT NOT NULL, "
          "xact INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (server, source))"},
         {"CREATE SEQUENCE IF NOT EXISTS sync_seq",
          NoteRevisionTable,
          "CREATE INDEX IF NOT EXISTS note_revisions_by_entry ON note_revisions (entry_uuid)",
          "ALTER TABLE entries ADD COLUMN IF NOT EXISTS note_conflict BOOLEAN NOT NULL DEFAULT FALSE",
          SyncOrder.arg("entries"), SyncOrderIndex.arg("entries"),
          SyncOrder.arg("journal"), SyncOrderIndex.arg("journal"),
          SyncOrder.arg("sites"), SyncOrderIndex.arg("sites"),
          SyncOrder.arg("site_revisions"), SyncOrderIndex.arg("site_revisions"),
          SyncOrder.arg("note_revisions"), SyncOrderIndex.arg("note_revisions")}},
        // The site of an entry named after it was made, as revisions.
        {8,
         {EntrySiteTable,
          EntrySiteIndex,
          "ALTER TABLE entry_sites ADD COLUMN sent BOOLEAN NOT NULL DEFAULT FALSE",
          QStringLiteral("CREATE TRIGGER IF NOT EXISTS entry_sites_shown AFTER INSERT ON entry_sites BEGIN "
                         "UPDATE entries SET site_uuid = %1 WHERE uuid = NEW.entry_uuid; END")
              .arg(NewestEntrySite.arg(QStringLiteral("NEW.entry_uuid"))),
          QStringLiteral("CREATE TRIGGER IF NOT EXISTS entries_site_named_before AFTER INSERT ON entries WHEN "
                         "EXISTS (SELECT 1 FROM entry_sites WHERE entry_uuid = NEW.uuid) BEGIN "
                         "UPDATE entries SET site_uuid = %1 WHERE uuid = NEW.uuid; END")
              .arg(NewestEntrySite.arg(QStringLiteral("NEW.uuid")))},
         {EntrySiteTable,
          EntrySiteIndex,
          SyncOrder.arg("entry_sites"), SyncOrderIndex.arg("entry_sites"),
          ShowEntrySiteFunction,
          "DROP TRIGGER IF EXISTS entry_sites_shown ON entry_sites",
          "CREATE TRIGGER entry_sites_shown AFTER INSERT ON entry_sites FOR EACH ROW "
          "EXECUTE FUNCTION kavro_show_entry_site()"}},
        // The site of a file opened: the newest row that saved a file of its bytes.
        {9,
         {"CREATE INDEX IF NOT EXISTS journal_by_sha256 ON journal (sha256, operation, time)"},
         {"CREATE INDEX IF NOT EXISTS journal_by_sha256 ON journal (sha256, operation, time)"}},
    };
    // clang-format on
    return steps;
}

const QString VersionTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, time TEXT NOT NULL)");
const QString RecordStep =
    QStringLiteral("INSERT INTO schema_version (version, time) VALUES (?, ?) ON CONFLICT (version) DO NOTHING");
// The lock every program takes before it changes the tables ("KAVROSC" in ASCII); released with
// the transaction.
const QString SchemaLock = QStringLiteral("SELECT pg_advisory_xact_lock(21202225409741635)");

const QStringList& StatementsOf(const SchemaStep& step, ArchiveLocation::Kind kind)
{
    return kind == ArchiveLocation::Kind::SQLite ? step.sqlite : step.postgresql;
}

// The newest step recorded; 0 for a database with no record of steps (new, or made before steps
// were recorded: the first step's tables are made only where missing).
int RecordedVersion(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !query.next()) return 0;
    return query.value(0).toInt();
}

} // namespace

int ArchiveSchemaVersion() { return Steps().constLast().version; }

bool UpgradeArchiveSchema(QSqlDatabase& db, ArchiveLocation::Kind kind, QString* failure)
{
    if (RecordedVersion(db) >= ArchiveSchemaVersion()) return true;
    const bool sqlite = kind == ArchiveLocation::Kind::SQLite;
    QSqlQuery query(db);
    // Statements with no values are run as they are: PostgreSQL prepares neither BEGIN nor DDL.
    const auto run = [&](const QString& statement, const QVariantList& values = {}) {
        bool done = false;
        if (values.isEmpty()) {
            done = query.exec(statement);
        } else if (query.prepare(statement)) {
            for (const QVariant& value : values) query.addBindValue(value);
            done = query.exec();
        }
        query.finish();
        return done;
    };
    // SQLite's IMMEDIATE transaction holds the file's write lock from its start: the second
    // program waits, then finds the steps taken.
    bool done = run(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")) &&
                (sqlite || run(SchemaLock)) && run(VersionTable);
    const int recorded = done ? RecordedVersion(db) : 0;
    for (const SchemaStep& step : Steps()) {
        if (!done || step.version <= recorded) continue;
        for (const QString& statement : StatementsOf(step, kind)) done = done && run(statement);
        done = done && run(RecordStep, {step.version, ArchiveTimeText(QDateTime::currentDateTimeUtc())});
    }
    if (done && run(QStringLiteral("COMMIT"))) return true;
    *failure = query.lastError().text();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return false;
}

QStringList ArchiveSchemaScript(ArchiveLocation::Kind kind)
{
    const bool sqlite = kind == ArchiveLocation::Kind::SQLite;
    QStringList script{sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")};
    if (!sqlite) script << SchemaLock;
    script << VersionTable;
    for (const SchemaStep& step : Steps()) {
        script << StatementsOf(step, kind);
        script << QString(RecordStep)
                      .replace(QStringLiteral("(?, ?)"), QStringLiteral("(%1, '%2')")
                                                             .arg(step.version)
                                                             .arg(ArchiveTimeText(QDateTime::currentDateTimeUtc())));
    }
    script << QStringLiteral("COMMIT");
    return script;
}

QStringList ArchiveAccessScript()
{
    const QString role = TechnicianRole;
    QStringList script{
        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                       "CREATE ROLE %1 NOLOGIN; END IF; END $$")
            .arg(role),
        QStringLiteral(
            "GRANT SELECT ON schema_version, images, entries, journal, sites, site_revisions, note_revisions, "
            "entry_sites TO %1")
            .arg(role),
        QStringLiteral(
            "GRANT INSERT ON images, entries, journal, sites, site_revisions, note_revisions, entry_sites TO %1")
            .arg(role),
        QStringLiteral("GRANT UPDATE (note, note_conflict) ON entries TO %1").arg(role),
        QStringLiteral("GRANT USAGE ON SEQUENCE entries_id_seq, journal_id_seq, sync_seq TO %1").arg(role),
        // The owner of the tables is not bound by their row policies: it deletes and brings back.
        QStringLiteral("ALTER TABLE entries ENABLE ROW LEVEL SECURITY"),
        QStringLiteral("DROP POLICY IF EXISTS everyone_reads ON entries"),
        QStringLiteral("CREATE POLICY everyone_reads ON entries FOR SELECT TO %1 USING (true)").arg(role),
        QStringLiteral("DROP POLICY IF EXISTS adds_own ON entries"),
        QStringLiteral("CREATE POLICY adds_own ON entries FOR INSERT TO %1 WITH CHECK (login = current_user)")
            .arg(role),
        QStringLiteral("DROP POLICY IF EXISTS notes_own ON entries"),
        QStringLiteral("CREATE POLICY notes_own ON entries FOR UPDATE TO %1 USING (login = current_user) "
                       "WITH CHECK (login = current_user)")
            .arg(role),
    };
    // The journal, the sites and their revisions, the notes' revisions, the namings of entries'
    // sites: everyone reads them, and adds rows of their own. A note's revision adds to any entry's
    // note: it overwrites nothing, so the text of the entry's own technician stays, and two versions
    // are shown side by side; a naming of an entry's site likewise keeps every earlier one.
    for (const char* table : {"journal", "sites", "site_revisions", "note_revisions", "entry_sites"}) {
        const QString name = QString::fromLatin1(table);
        script << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name)
               << QStringLiteral("DROP POLICY IF EXISTS everyone_reads ON %1").arg(name)
               << QStringLiteral("CREATE POLICY everyone_reads ON %1 FOR SELECT TO %2 USING (true)").arg(name, role)
               << QStringLiteral("DROP POLICY IF EXISTS adds_own ON %1").arg(name)
               << QStringLiteral("CREATE POLICY adds_own ON %1 FOR INSERT TO %2 WITH CHECK (login = current_user)")
                      .arg(name, role);
    }
    return script;
}
