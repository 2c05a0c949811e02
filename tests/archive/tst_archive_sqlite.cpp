// The chip archive in an SQLite file: the shared cases, and a database that cannot be used — a
// damaged file, a file another program holds locked, a server that does not answer — names the
// database and keeps the image as a fallback file instead of dropping it.

#include "ArchiveCases.h"

#include "archive/ArchiveFallback.h"
#include "archive/ArchiveRecorder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

class ArchiveFaultsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir data_;

    QStringList fallbackFiles(const QString& pattern = "*") const
    {
        return QDir(data_.filePath("kavro/archive-fallback")).entryList({pattern}, QDir::Files);
    }

    // The image the archive could not take is in the fallback folder, whole and for the user only,
    // beside the record of its entry; the entry is listed as waiting for the archive.
    void checkKeptAsFallback(const ArchiveResult& result, const QString& databaseName, const QByteArray& image)
    {
        QVERIFY(!result.ok());
        QVERIFY2(result.failure.contains(databaseName), qPrintable(result.failure));
        QCOMPARE(fallbackFiles("*.bin").size(), 1);
        QCOMPARE(fallbackFiles().size(), 2);
        const QString file = data_.filePath("kavro/archive-fallback/" + fallbackFiles("*.bin").first());
        QCOMPARE(result.fallbackFile, file);
        QVERIFY2(file.endsWith("-24C16-" + ChipArchive::Sha256(image).left(16) + ".bin"), qPrintable(file));
        QCOMPARE(ReadAll(file), image);
        QCOMPARE(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QList<ArchiveEntry> waiting = EntriesKeptAsFallback(Language::English);
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting[0].fallbackFile, file);
        QCOMPARE(waiting[0].sha256, ChipArchive::Sha256(image));
    }

    ArchiveEntry entry() const
    {
        ArchiveEntry e;
        e.chip = "24C16";
        e.source = ArchiveSource::Read;
        return e;
    }

private slots:
    void init()
    {
        QVERIFY(data_.isValid());
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        QDir(data_.filePath("kavro/archive-fallback")).removeRecursively();
        QFile::remove(data_.filePath("kavro/archive-fallback"));
        QFile::remove(data_.filePath("kavro/archive.sqlite"));
        qunsetenv("KAVRO_ARCHIVE");
    }

    void theDefaultArchiveIsInTheUsersDataFolder()
    {
        qunsetenv("KAVRO_ARCHIVE");
        ChipArchive archive(ArchiveLocationFromEnvironment());
        QVERIFY(archive.Add(entry(), Pattern(64)).ok());
        QVERIFY(QFile::exists(data_.filePath("kavro/archive.sqlite")));
        QCOMPARE(QFile::permissions(data_.filePath("kavro/archive.sqlite")) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        const ArchiveLocation server = ParseArchiveLocation("postgresql://tech:secret@db.local:6543/chips");
        QCOMPARE(server.kind, ArchiveLocation::Kind::PostgreSQL);
        QCOMPARE(server.port, 6543);
        QCOMPARE(server.database, QStringLiteral("chips"));
        // Messages name the server, never its password.
        QVERIFY(!server.displayName().contains("secret"));
    }

    void aServerAddressIsReadOneWayOrRefusedWithItsPasswordHidden_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown"); // empty: the address reads
        QTest::newRow("escaped @") << "postgresql://tech1:Tech1-P%40ss@db.example:54330/kavro?sslmode=verify-full"
                                   << QString();
        QTest::newRow("@ not escaped") << "postgresql://tech1:Tech1-P@ss@db.example:54330/kavro"
                                       << "postgresql://tech1:***@db.example:54330/kavro";
        QTest::newRow("/ not escaped") << "postgresql://tech1:Tech1/P@ss@db.example/kavro"
                                       << "postgresql://tech1:***@db.example/kavro";
        QTest::newRow("port not a number") << "postgresql://tech1:Tech1-Pass@db.example:5x/kavro"
                                           << "postgresql://tech1:***@db.example:5x/kavro";
        QTest::newRow("; in a parameter") << "postgresql://tech1:Tech1-Pass@db.example/kavro?application_name=a;b"
                                          << "postgresql://tech1:***@db.example/kavro?application_name=a;b";
    }

    void aServerAddressIsReadOneWayOrRefusedWithItsPasswordHidden()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        const ArchiveLocation location = ParseArchiveLocation(address);
        QCOMPARE(location.unreadable, !shown.isEmpty());
        QVERIFY(!location.displayName().contains("Tech1"));
        if (location.unreadable) {
            QCOMPARE(location.displayName(), shown);
            ChipArchive archive(location);
            QVERIFY(!archive.List());
            QVERIFY(archive.lastFailure().contains(shown));
            QVERIFY(!archive.lastFailure().contains("Tech1"));
        } else {
            QCOMPARE(location.password, QStringLiteral("Tech1-P@ss"));
            QCOMPARE(location.host, QStringLiteral("db.example"));
            QCOMPARE(location.parameters.value(0),
                     std::make_pair(QStringLiteral("sslmode"), QStringLiteral("verify-full")));
        }
    }

    void aDamagedDatabaseFileNamesItAndKeepsTheImageAsAFile()
    {
        const QString file = data_.filePath("damaged.sqlite");
        WriteAll(file, Pattern(8192, 9));
        ChipArchive archive(ParseArchiveLocation(file));
        const ArchiveResult result = archive.Add(entry(), Pattern(2048, 4));
        checkKeptAsFallback(result, file, Pattern(2048, 4));
        QVERIFY(!archive.List());
        QVERIFY(archive.lastFailure().contains(file));
        // The damaged file is left for the user to look at, not replaced.
        QCOMPARE(ReadAll(file), Pattern(8192, 9));
    }

    void aLockedDatabaseNamesItAndKeepsTheImageAsAFile()
    {
        const QString file = data_.filePath("locked.sqlite");
        ChipArchive archive(ParseArchiveLocation(file));
        QVERIFY(archive.List());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec("BEGIN EXCLUSIVE"));
            checkKeptAsFallback(archive.Add(entry(), Pattern(2048, 6)), file, Pattern(2048, 6));
            QVERIFY(hold.exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase("other program");
        // Once the other program lets go, entries are kept again.
        QVERIFY(archive.Add(entry(), Pattern(2048, 6)).ok());
    }

    void anArchiveOfAnEarlierVersionIsBroughtUpToDateWithItsEntries()
    {
        // The tables as programs made them before they recorded their steps.
        const QString file = data_.filePath("earlier.sqlite");
        {
            QSqlDatabase earlier = QSqlDatabase::addDatabase("QSQLITE", "earlier program");
            earlier.setDatabaseName(file);
            QVERIFY(earlier.open());
            QSqlQuery query(earlier);
            for (const char* statement :
                 {"CREATE TABLE images (sha256 TEXT PRIMARY KEY, bytes BLOB NOT NULL)",
                  "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, chip TEXT NOT NULL, "
                  "type TEXT NOT NULL, source TEXT NOT NULL, file TEXT NOT NULL, \"check\" TEXT NOT NULL, version TEXT "
                  "NOT NULL, sha256 TEXT NOT NULL REFERENCES images(sha256), note TEXT NOT NULL)",
                  "CREATE TABLE journal (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, operation TEXT NOT "
                  "NULL, chip TEXT NOT NULL, type TEXT NOT NULL, result TEXT NOT NULL, sha256 TEXT NOT NULL)",
                  "INSERT INTO images VALUES ('abc', x'0102')",
                  "INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note) VALUES "
                  "('2024-03-01T09:15:30.250Z', '24C16', 'T150', 'read', 'a.kvr', 'none', '0.0.9', 'abc', 'Лесная 5')"})
                QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase("earlier program");

        ChipArchive archive(ParseArchiveLocation(file));
        const auto entries = archive.List();
        QVERIFY2(entries, qPrintable(archive.lastFailure()));
        QCOMPARE(entries->size(), 1);
        QCOMPARE(entries->at(0).note, QStringLiteral("Лесная 5"));
        QCOMPARE(entries->at(0).login, QString()); // made before logins were recorded
        QVERIFY(archive.Add(entry(), Pattern(64)).ok());
        // Every entry has an identifier of its own; a new one's tells its time (version 7).
        const QString earlierUuid = entries->at(0).uuid;
        const QString newUuid = archive.List()->at(0).uuid;
        QCOMPARE(earlierUuid.size(), 36);
        QCOMPARE(newUuid.size(), 36);
        QCOMPARE(newUuid[14], QChar('7'));
        QVERIFY(earlierUuid != newUuid);
        QVERIFY(archive.Delete(entries->at(0).id).ok());
        QCOMPARE(archive.List()->size(), 1);
    }

    void whatFellBackIsTakenInWholeAtTheNextOpenAndTheFilesRemoved()
    {
        const QString file = data_.filePath("damaged.sqlite");
        WriteAll(file, Pattern(8192, 9));
        ArchiveEntry kept = entry();
        kept.type = "PKU-512S";
        kept.file = "/home/tech/Лесная 5.kvr";
        kept.note = "подъезд 2";
        kept.time = QDateTime(QDate(2025, 3, 14), QTime(10, 42, 7, 42), Qt::UTC);
        const JournalEntry read{
            0, kept.time, "read", "24C16", "PKU-512S", "done", ChipArchive::Sha256(Pattern(2048, 3))};
        {
            ChipArchive damaged(ParseArchiveLocation(file));
            QVERIFY(!damaged.Add(kept, Pattern(2048, 3), read).ok());
            QVERIFY(!damaged.Journal({0, {}, "write", "24C16", "PKU-512S", "done", {}}).ok());
        }
        QCOMPARE(fallbackFiles("*.json").size(), 2);
        const QString keptUuid = EntriesKeptAsFallback(Language::English).value(0).uuid;
        QCOMPARE(keptUuid.size(), 36);

        // The next archive that opens takes in every field, and only then are the files removed.
        ChipArchive working(ParseArchiveLocation(data_.filePath("working.sqlite")));
        const auto entries = working.List();
        QVERIFY2(entries, qPrintable(working.lastFailure()));
        QCOMPARE(entries->size(), 1);
        const ArchiveEntry& taken = entries->first();
        QCOMPARE(taken.time, kept.time);
        QCOMPARE(taken.chip, kept.chip);
        QCOMPARE(taken.type, kept.type);
        QCOMPARE(taken.source, kept.source);
        QCOMPARE(taken.file, kept.file);
        QCOMPARE(taken.note, kept.note);
        QCOMPARE(taken.uuid, keptUuid);
        QCOMPARE(taken.version, QStringLiteral(KAVRO_VERSION));
        QVERIFY(taken.fallbackFile.isEmpty());
        QCOMPARE(working.Image(taken), std::optional<QByteArray>(Pattern(2048, 3)));
        QStringList rows;
        for (const JournalEntry& row : working.JournalEntries().value_or(QList<JournalEntry>{}))
            rows << row.operation + ' ' + row.chip + ' ' + row.type + ' ' + row.result;
        QCOMPARE(rows, QStringList({"write 24C16 PKU-512S done", "read 24C16 PKU-512S done"}));
        QCOMPARE(fallbackFiles(), QStringList());
    }

    void aFallbackFileThatIsALinkOrDamagedIsRefusedAndLeft()
    {
        const QString folder = data_.filePath("kavro/archive-fallback");
        QVERIFY(QDir().mkpath(folder));
        // A record pointing elsewhere, a record whose image lost a bit, and a folder in a record's place.
        WriteAll(data_.filePath("elsewhere.json"), "{}");
        QVERIFY(QFile::link(data_.filePath("elsewhere.json"), folder + "/20250101T000000000Z-link.json"));
        {
            ChipArchive damaged(ParseArchiveLocation(data_.filePath("damaged.sqlite")));
            WriteAll(data_.filePath("damaged.sqlite"), Pattern(8192, 9));
            QVERIFY(!damaged.Add(entry(), Pattern(2048, 5)).ok());
        }
        const QString image = folder + "/" + fallbackFiles("*.bin").first();
        QByteArray flipped = ReadAll(image);
        flipped[7] = char(flipped[7] ^ 1);
        WriteAll(image, flipped);
        QVERIFY(QDir().mkpath(folder + "/20250101T000000000Z-folder.json"));

        const FallbackListing listing = ListFallbackRecords(Language::English);
        QCOMPARE(listing.records.size(), 0);
        QCOMPARE(listing.refused.size(), 3);
        QVERIFY2(listing.refused.join('\n').contains("symbolic link"), qPrintable(listing.refused.join('\n')));
        ChipArchive working(ParseArchiveLocation(data_.filePath("refusing.sqlite")));
        QCOMPARE(working.List()->size(), 0);
        QCOMPARE(fallbackFiles("*.json").size(), 2); // the link and the damaged record stay for a look
        QCOMPARE(ReadAll(data_.filePath("elsewhere.json")), QByteArray("{}"));
    }

    void linksAtTheArchivesFixedNamesAreRefusedAndNothingIsMadeAtTheirTargets()
    {
        qunsetenv("KAVRO_ARCHIVE");
        QVERIFY(QDir().mkpath(data_.filePath("kavro")));
        const QString archiveFile = data_.filePath("kavro/archive.sqlite");
        const QString target = data_.filePath("target.sqlite");
        // A dangling link, then a link to an empty file of another's mode.
        QVERIFY(QFile::link(target, archiveFile));
        {
            ChipArchive archive(ArchiveLocationFromEnvironment());
            QVERIFY(!archive.List());
            QVERIFY2(archive.lastFailure().contains(archiveFile) && archive.lastFailure().contains("symbolic link"),
                     qPrintable(archive.lastFailure()));
        }
        QVERIFY(!QFile::exists(target));
        WriteAll(target, {});
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        const QString fallbackTarget = data_.filePath("elsewhere");
        QVERIFY(QDir().mkpath(fallbackTarget));
        QVERIFY(QFile::link(fallbackTarget, data_.filePath("kavro/archive-fallback")));
        {
            ChipArchive archive(ArchiveLocationFromEnvironment());
            const ArchiveResult result = archive.Add(entry(), Pattern(2048, 7));
            QVERIFY(!result.ok());
            QVERIFY2(result.failure.contains(archiveFile) &&
                         result.failure.contains(data_.filePath("kavro/archive-fallback") + " is not used") &&
                         result.failure.contains("symbolic link"),
                     qPrintable(result.failure));
            QVERIFY(result.fallbackFile.isEmpty());
        }
        QCOMPARE(ReadAll(target), QByteArray());
        QCOMPARE(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(QDir(fallbackTarget).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void aJournalRowTheDiskCannotTakeIsSaidAndKeptInAFile()
    {
        const QString file = data_.filePath("full.sqlite");
        ChipArchive archive(ParseArchiveLocation(file));
        QVERIFY(archive.List());
        const int rowsBefore = int(archive.JournalEntries()->size());
        ArchiveResult result;
        {
            // The database's files cannot grow; a record of a few hundred bytes still fits.
            FileSizeLimit full(4096);
            result = archive.Journal({0, {}, "write", "24C16", {}, "done", {}});
        }
        QVERIFY(!result.ok());
        QVERIFY2(result.failure.contains(file), qPrintable(result.failure));
        QVERIFY2(result.fallbackFile.endsWith(".json"), qPrintable(result.fallbackFile));
        QCOMPARE(archive.JournalEntries()->size(), rowsBefore);
        // Taken in by the next archive that opens.
        ChipArchive next(ParseArchiveLocation(file));
        QCOMPARE(next.JournalEntries()->size(), rowsBefore + 1);
        QCOMPARE(next.JournalEntries()->first().operation, QString("write"));
    }

    void aCommandFindingTheArchiveLockedWaitsOnceAndKeepsTheRestInFiles()
    {
        const QString file = data_.filePath("locked-in-a-command.sqlite");
        ChipArchive archive(ParseArchiveLocation(file));
        QVERIFY(archive.List());
        QStringList warnings;
        ArchiveRecorder recorder(archive, [&warnings](const QString& failure, const QString&) { warnings << failure; });
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec("BEGIN EXCLUSIVE"));
            QVERIFY(recorder.keepRead(entry(), Pattern(2048, 6)));
            QVERIFY(hold.exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase("other program");
        // Let go meanwhile, the archive is still not tried again within the command: its later
        // steps go where the first went.
        recorder.journal("write", "24C16", {}, "done");
        QCOMPARE(archive.List()->size(), 0);
        QCOMPARE(fallbackFiles("*.bin").size(), 1);
        QCOMPARE(fallbackFiles("*.json").size(), 2);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(file), qPrintable(warnings[0]));
        // The next command's archive takes everything in.
        ChipArchive next(ParseArchiveLocation(file));
        QCOMPARE(next.List()->size(), 1);
        QCOMPARE(next.JournalEntries()->size(), 2);
    }

    void anUnreachableServerNamesItAndKeepsTheImageInTheLocalArchiveOrElseAFile()
    {
        if (!QSqlDatabase::isDriverAvailable("QPSQL")) QSKIP("the Qt SQL driver QPSQL is not installed");
        // Port 1 on this machine: nothing listens there.
        const QString location = "postgresql://kavro@127.0.0.1:1/archive";
        ChipArchive archive(ParseArchiveLocation(location));
        ArchiveEntry read = entry();
        read.note = "ул. Лесная, 5";
        const ArchiveResult kept =
            archive.Add(read, Pattern(2048, 8), JournalEntry{0, {}, "read", "24C16", {}, "done", {}});
        QVERIFY(!kept.ok());
        QVERIFY2(kept.failure.contains(location), qPrintable(kept.failure));
        QCOMPARE(kept.localArchive, data_.filePath("kavro/archive.sqlite"));
        QVERIFY(kept.localEntry > 0);
        QCOMPARE(KeptElsewhereText(kept, Language::English),
                 QString("the local archive %1 as entry %2").arg(kept.localArchive).arg(kept.localEntry));
        ChipArchive local(ParseArchiveLocation({}));
        const auto there = local.Entry(kept.localEntry);
        QVERIFY2(there, qPrintable(local.lastFailure()));
        QCOMPARE(there->note, read.note);
        QCOMPARE(local.Image(*there), std::optional<QByteArray>(Pattern(2048, 8)));
        QCOMPARE(local.JournalEntries()->size(), 1);
        QCOMPARE(fallbackFiles(), QStringList());

        // With the local archive unusable too, a fallback file.
        QFile::remove(data_.filePath("kavro/archive.sqlite"));
        QVERIFY(QFile::link(data_.filePath("nowhere"), data_.filePath("kavro/archive.sqlite")));
        checkKeptAsFallback(archive.Add(entry(), Pattern(2048, 9)), location, Pattern(2048, 9));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--writer") return RunArchiveWriter(argc, argv);
    QTemporaryDir folder;
    ArchiveCases cases(folder.filePath("archive.sqlite"));
    ArchiveFaultsTest faults;
    return QTest::qExec(&cases, argc, argv) | QTest::qExec(&faults, argc, argv);
}

#include "tst_archive_sqlite.moc"
