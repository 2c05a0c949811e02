// The chip archive in an SQLite file: the shared cases, and a database that cannot be used — a
// damaged file, a file another program holds locked, a server that does not answer — names the
// database and keeps the image as a fallback file instead of dropping it.

#include "ArchiveCases.h"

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

    QStringList fallbackFiles() const { return QDir(data_.filePath("kavro/archive-fallback")).entryList(QDir::Files); }

    // The image the archive could not take is in the fallback folder, whole and for the user only.
    void checkKeptAsFallback(const ArchiveResult& result, const QString& databaseName, const QByteArray& image)
    {
        QVERIFY(!result.ok());
        QVERIFY2(result.failure.contains(databaseName), qPrintable(result.failure));
        QCOMPARE(fallbackFiles().size(), 1);
        const QString file = data_.filePath("kavro/archive-fallback/" + fallbackFiles().first());
        QCOMPARE(result.fallbackFile, file);
        QVERIFY2(file.endsWith("-24C16-" + ChipArchive::Sha256(image).left(16) + ".bin"), qPrintable(file));
        QCOMPARE(ReadAll(file), image);
        QCOMPARE(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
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
        QVERIFY(archive.Delete(entries->at(0).id).ok());
        QCOMPARE(archive.List()->size(), 1);
    }

    void anUnreachableServerNamesItAndKeepsTheImageAsAFile()
    {
        if (!QSqlDatabase::isDriverAvailable("QPSQL")) QSKIP("the Qt SQL driver QPSQL is not installed");
        // Port 1 on this machine: nothing listens there.
        const QString location = "postgresql://kavro@127.0.0.1:1/archive";
        ChipArchive archive(ParseArchiveLocation(location));
        checkKeptAsFallback(archive.Add(entry(), Pattern(2048, 8)), "postgresql://kavro@127.0.0.1:1/archive",
                            Pattern(2048, 8));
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
