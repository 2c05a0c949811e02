// kavro-cli keeps what passes through the programmer in the chip archive, end to end through
// kavro-sim: a read's image, the chip's content before every write, and the journal; and the
// archive commands give a chip's content back after a bad write.

#include "ArchiveCases.h"
#include "SimProcess.h"
#include "support/CliRun.h"
#include "support/TestFiles.h"

#include "archive/ChipArchive.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QJsonArray Json(const CliRun& run) { return QJsonDocument::fromJson(run.out.toUtf8()).array(); }

} // namespace

class ArchiveCliTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir data_;

    QString archiveFile() const { return data_.filePath("archive.sqlite"); }

private slots:
    void init()
    {
        QVERIFY(data_.isValid());
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        qputenv("KAVRO_ARCHIVE", archiveFile().toUtf8());
        QFile::remove(archiveFile());
    }

    void aBadWriteIsUndoneByRestoringTheBackupByteForByte()
    {
        WorkingDirectory dir;
        SimProcess sim;
        const QByteArray buildingKeys = Pattern(2048, 1);
        sim.prepareChip("24C16", buildingKeys);
        QVERIFY(sim.start());
        WriteAll(dir.file("wrong.bin"), Pattern(2048, 2));
        const CliRun write = RunCli({"write", "24C16", "wrong.bin", "--port", sim.port()});
        QCOMPARE(write.status, 0);
        QCOMPARE(ReadAll(sim.chipFile("24C16")), Pattern(2048, 2));

        const QJsonArray entries = Json(RunCli({"archive", "list", "--json"}));
        QCOMPARE(entries.size(), 1);
        const QJsonObject backup = entries[0].toObject();
        QCOMPARE(backup["source"].toString(), ArchiveSource::CliBeforeWrite);
        QCOMPARE(backup["chip"].toString(), QStringLiteral("24C16"));
        QCOMPARE(backup["sha256"].toString(), ChipArchive::Sha256(buildingKeys));
        QCOMPARE(backup["file"].toString(), dir.file("wrong.bin"));
        const QString id = QString::number(backup["id"].toInteger());

        QCOMPARE(RunCli({"archive", "export", id, "-o", "backup.bin"}).status, 0);
        QCOMPARE(ReadAll(dir.file("backup.bin")), buildingKeys);

        // An image goes back only into the kind of chip it came from.
        QCOMPARE(RunCli({"archive", "restore", id, "24C64", "--port", sim.port()}).status, 2);
        const CliRun restore = RunCli({"archive", "restore", id, "24C16", "--verify", "--port", sim.port()});
        QVERIFY2(restore.status == 0, qPrintable(restore.err));
        QCOMPARE(ReadAll(sim.chipFile("24C16")), buildingKeys);
        // The restore backed up what it overwrote too.
        const QJsonArray after = Json(RunCli({"archive", "list", "--json"}));
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].toObject()["sha256"].toString(), ChipArchive::Sha256(Pattern(2048, 2)));
        QCOMPARE(after[0].toObject()["file"].toString(), "archive entry " + id);

        QStringList operations;
        for (const QJsonValue row : Json(RunCli({"archive", "log", "--json"})))
            operations.prepend(row.toObject()["operation"].toString() + ' ' + row.toObject()["result"].toString());
        QCOMPARE(operations, QStringList({"read done", "write done", "read done", "write done", "check matched"}));
    }

    void aReadIsKeptAndFoundByItsNote()
    {
        WorkingDirectory dir;
        SimProcess sim;
        sim.prepareChip("24C16", Pattern(2048, 3));
        QVERIFY(sim.start());
        QCOMPARE(RunCli({"read", "24C16", "-o", "out.bin", "--port", sim.port()}).status, 0);
        const QJsonArray entries = Json(RunCli({"archive", "list", "--json"}));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].toObject()["source"].toString(), ArchiveSource::CliRead);
        QCOMPARE(entries[0].toObject()["sha256"].toString(), ChipArchive::Sha256(Pattern(2048, 3)));
        const QString id = QString::number(entries[0].toObject()["id"].toInteger());

        QCOMPARE(RunCli({"archive", "note", id, "ул. Лесная, 5"}).status, 0);
        QVERIFY(RunCli({"archive", "show", id}).out.contains("note: ул. Лесная, 5"));
        QCOMPARE(RunCli({"archive", "list", "--note", "лесная"}).out.count('\n'), 1);
        QCOMPARE(RunCli({"archive", "list", "--note", "Садовая"}).out, QString());

        // A note from a shared archive is printed with its control characters escaped: it cannot
        // clear the screen or add a line to the list; JSON keeps it as it is.
        const QString hostile = QStringLiteral("кв. 5\x1b[2J\x1b]0;title\x07\ttab\nline\u009b");
        QCOMPARE(RunCli({"archive", "note", id, hostile}).status, 0);
        const QString escaped = QStringLiteral("кв. 5\\x1b[2J\\x1b]0;title\\x07\\ttab\\nline\\x9b");
        QVERIFY2(RunCli({"archive", "show", id}).out.contains("note: " + escaped + "\n"),
                 qPrintable(RunCli({"archive", "show", id}).out));
        const CliRun listed = RunCli({"archive", "list"});
        QCOMPARE(listed.out.count('\n'), 1);
        QVERIFY2(listed.out.contains("\t" + escaped + "\t"), qPrintable(listed.out));
        QCOMPARE(Json(RunCli({"archive", "list", "--json"}))[0].toObject()["note"].toString(), hostile);

        QCOMPARE(RunCli({"archive", "delete", id}).status, 0);
        QCOMPARE(Json(RunCli({"archive", "list", "--json"})).size(), 0);
        QCOMPARE(RunCli({"archive", "show", id}).status, 2);
        QCOMPARE(RunCli({"archive", "show", "abc"}).status, 2);
    }

    // A long archive is listed from the newest as far as asked, and --json is laid out as one
    // indented array, as it always was.
    void aListingStopsAtItsLimitOrDateAndKeepsItsLayout()
    {
        QCOMPARE(RunCli({"archive", "list", "--json"}).out, QString("[\n]\n"));
        {
            ChipArchive archive(ParseArchiveLocation(archiveFile()));
            for (int day = 1; day <= 5; ++day) {
                ArchiveEntry entry;
                entry.time = QDateTime(QDate(2024, 3, day), QTime(12, 0), Qt::UTC);
                entry.chip = "24C16";
                entry.source = ArchiveSource::Read;
                entry.note = QStringLiteral("ул. Лесная, %1").arg(day);
                QVERIFY(archive
                            .Add(entry, Pattern(64, day),
                                 JournalEntry{
                                     0, entry.time, "read", "24C16", {}, "done", ChipArchive::Sha256(Pattern(64, day))})
                            .ok());
            }
        }
        const CliRun two = RunCli({"archive", "list", "--limit", "2"});
        QCOMPARE(two.status, 0);
        QCOMPARE(two.out.count('\n'), 2);
        QVERIFY2(two.out.startsWith("5\t2024-03-05T12:00:00.000Z\t24C16\t\tread\tул. Лесная, 5\t\n4\t"),
                 qPrintable(two.out));
        QCOMPARE(RunCli({"archive", "list", "--since", "2024-03-04"}).out.count('\n'), 2);
        QCOMPARE(RunCli({"archive", "list", "--since", "2024-03-03T12:00:00Z", "--note", "лесная"}).out.count('\n'), 3);
        QCOMPARE(RunCli({"archive", "log", "--limit", "1"}).out.count('\n'), 1);
        QCOMPARE(RunCli({"archive", "log", "--since", "2024-03-02T12:00:00.000Z"}).out.count('\n'), 4);

        for (const QStringList& command :
             {QStringList{"archive", "list", "--json"}, QStringList{"archive", "log", "--json", "--limit", "3"}}) {
            const CliRun json = RunCli(command);
            QCOMPARE(json.status, 0);
            const QJsonArray rows = Json(json);
            QCOMPARE(rows.size(), command.contains("--limit") ? 3 : 5);
            QCOMPARE(json.out, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented)));
        }
        for (const QStringList& refused :
             {QStringList{"archive", "list", "--limit", "0"}, QStringList{"archive", "log", "--limit", "many"},
              QStringList{"archive", "list", "--since", "yesterday"}}) {
            const CliRun run = RunCli(refused);
            QCOMPARE(run.status, 1);
            QCOMPARE(run.out, QString());
        }
    }

    // A technician names the building a chip is read at; the archive lists and shows each site's
    // chips, and a write of one building's image into the chip of another is refused unless asked
    // for by --to-other-site.
    void sitesNameTheChipsReadAndAWriteIntoAnotherSitesChipIsRefused()
    {
        WorkingDirectory dir;
        SimProcess sim;
        const QByteArray lesnayaKeys = Pattern(2048, 1);
        const QByteArray pushkinaKeys = Pattern(2048, 2);
        sim.prepareChip("24C16", lesnayaKeys);
        QVERIFY(sim.start());
        const CliRun added = RunCli({"site", "add", "ул. Лесная, 12", "--entrance", "2", "--type", "0"});
        QVERIFY2(added.status == 0, qPrintable(added.err));
        const QString lesnaya = added.out.trimmed();
        const QJsonObject pushkina =
            QJsonDocument::fromJson(RunCli({"site", "add", "Pushkina 10", "--json"}).out.toUtf8()).object();
        QCOMPARE(pushkina["address"].toString(), QStringLiteral("Pushkina 10"));
        QCOMPARE(RunCli({"site", "add", "x", "--type", "no such type"}).status, 1);

        // A site is named by its address (equal, letter case ignored) or its identifier.
        QCOMPARE(RunCli({"read", "24C16", "-o", "a.bin", "--site", "УЛ. ЛЕСНАЯ, 12", "--port", sim.port()}).status, 0);
        const CliRun unknown = RunCli({"read", "24C16", "-o", "x.bin", "--site", "Лесная", "--port", sim.port()});
        QCOMPARE(unknown.status, 2);
        QVERIFY2(unknown.err.contains("holds no site 'Лесная'"), qPrintable(unknown.err));
        QVERIFY(!QFile::exists(dir.file("x.bin")));
        // Pushkina's image into the chip of no known site yet: written as before.
        WriteAll(dir.file("b.bin"), pushkinaKeys);
        QCOMPARE(RunCli({"write", "24C16", "b.bin", "--port", sim.port()}).status, 0);
        QCOMPARE(RunCli({"read", "24C16", "-o", "b2.bin", "--site", pushkina["site"].toString(), "--port", sim.port()})
                     .status,
                 0);

        // Lesnaya's image into Pushkina's chip: refused, naming both, and the chip left as it was.
        const CliRun refused = RunCli({"write", "24C16", "a.bin", "--port", sim.port()});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains("This chip was last seen at Pushkina 10 on "), qPrintable(refused.err));
        QVERIFY2(refused.err.contains("; the document is from ул. Лесная, 12, entrance 2."), qPrintable(refused.err));
        QCOMPARE(ReadAll(sim.chipFile("24C16")), pushkinaKeys);
        const CliRun written = RunCli({"write", "24C16", "a.bin", "--to-other-site", "--port", sim.port()});
        QVERIFY2(written.status == 0, qPrintable(written.err));
        QCOMPARE(ReadAll(sim.chipFile("24C16")), lesnayaKeys);
        QStringList answers;
        for (const QJsonValue row : Json(RunCli({"archive", "log", "--json"})))
            if (row.toObject()["operation"].toString() == "write-to-other-site")
                answers.prepend(row.toObject()["result"].toString() + ' ' + row.toObject()["site"].toString());
        QCOMPARE(answers,
                 QStringList({"refused " + pushkina["site"].toString(), "confirmed " + pushkina["site"].toString()}));

        // Each site lists its own entries, and shows its history.
        const QJsonArray atLesnaya = Json(RunCli({"archive", "list", "--site", lesnaya, "--json"}));
        QCOMPARE(atLesnaya.size(), 1);
        QCOMPARE(atLesnaya[0].toObject()["sha256"].toString(), ChipArchive::Sha256(lesnayaKeys));
        const CliRun shown = RunCli({"site", "show", lesnaya});
        QCOMPARE(shown.status, 0);
        QVERIFY2(shown.out.contains("address: ул. Лесная, 12\n"), qPrintable(shown.out));
        QVERIFY2(shown.out.contains("\tread\t24C16\tdone\t"), qPrintable(shown.out));

        // A rename is a new revision; the list shows the newest, found by any part of the address.
        QCOMPARE(RunCli({"site", "rename", lesnaya, "ул. Лесная, 12к1"}).status, 0);
        const QJsonArray found = Json(RunCli({"site", "list", "--address", "лесная", "--json"}));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].toObject()["address"].toString(), QStringLiteral("ул. Лесная, 12к1"));
        QCOMPARE(found[0].toObject()["entrance"].toString(), QStringLiteral("2"));
        const QJsonObject history =
            QJsonDocument::fromJson(RunCli({"site", "show", lesnaya, "--json"}).out.toUtf8()).object();
        QCOMPARE(history["revisions"].toArray().size(), 2);
        QCOMPARE(RunCli({"site", "show", "no such site"}).status, 2);
        // Two sites at one address are named by their identifiers.
        QCOMPARE(RunCli({"site", "add", "Pushkina 10", "--entrance", "3"}).status, 0);
        const CliRun ambiguous = RunCli({"archive", "list", "--site", "Pushkina 10"});
        QCOMPARE(ambiguous.status, 2);
        QVERIFY2(ambiguous.err.contains("is the address of 2 sites"), qPrintable(ambiguous.err));

        // An entry's site named afterwards: the newest naming is the entry's site, and the earlier
        // one stays behind it. The newest entry is the backup before the last write.
        const QString newest = QString::number(Json(RunCli({"archive", "list", "--json"}))[0].toObject()["id"].toInt());
        QCOMPARE(RunCli({"archive", "site", newest, lesnaya}).status, 0);
        QCOMPARE(Json(RunCli({"archive", "list", "--site", lesnaya, "--json"})).size(), 2);
        QCOMPARE(RunCli({"archive", "site", newest, pushkina["site"].toString()}).status, 0);
        QCOMPARE(Json(RunCli({"archive", "list", "--site", lesnaya, "--json"})).size(), 1);
        QVERIFY(RunCli({"archive", "show", newest}).out.contains("site: " + pushkina["site"].toString() + '\n'));
        QCOMPARE(RunCli({"archive", "site", newest, "Pushkina 10"}).status, 2); // two sites have that address
        QCOMPARE(RunCli({"archive", "site", "9999", lesnaya}).status, 2);
    }

    void aBackupReadThatFailsStopsTheWrite()
    {
        WorkingDirectory dir;
        SimProcess sim;
        sim.prepareChip("24C16", Pattern(2048, 4));
        // The programmer falls silent during the backup read.
        QVERIFY(sim.start({"--stall-after", "6"}));
        WriteAll(dir.file("in.bin"), Pattern(2048, 5));
        const CliRun write = RunCli({"write", "24C16", "in.bin", "--port", sim.port()});
        QCOMPARE(write.status, 3);
        QVERIFY2(write.err.contains("could not be read for a backup; nothing was written"), qPrintable(write.err));
        QCOMPARE(ReadAll(sim.chipFile("24C16")), Pattern(2048, 4));
    }

    void anArchiveThatCannotBeOpenedIsAWarningAndTheChipOperationGoesOn()
    {
        WorkingDirectory dir;
        WriteAll(archiveFile(), Pattern(4096, 7));
        SimProcess sim;
        sim.prepareChip("24C16", Pattern(2048, 6));
        QVERIFY(sim.start());
        WriteAll(dir.file("in.bin"), Pattern(2048, 8));
        const CliRun write = RunCli({"write", "24C16", "in.bin", "--port", sim.port()});
        QCOMPARE(write.status, 0);
        QVERIFY2(write.err.contains("warning: The chip archive " + archiveFile()), qPrintable(write.err));
        QCOMPARE(ReadAll(sim.chipFile("24C16")), Pattern(2048, 8));
        // The chip's content before the write is kept as a file instead.
        const QStringList kept = QDir(data_.filePath("kavro/archive-fallback")).entryList({"*.bin"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadAll(data_.filePath("kavro/archive-fallback/" + kept[0])), Pattern(2048, 6));
        // Listed, marked, while the archive cannot take it; the listing still says the archive failed.
        const CliRun list = RunCli({"archive", "list"});
        QCOMPARE(list.status, 3);
        QVERIFY2(list.out.startsWith("-\t") && list.out.contains("\tnot yet in the archive: " +
                                                                 data_.filePath("kavro/archive-fallback/" + kept[0])),
                 qPrintable(list.out));

        // Once the archive works again, the next command takes it in, and the files go.
        QFile::remove(archiveFile());
        const QJsonArray entries = Json(RunCli({"archive", "list", "--json"}));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].toObject()["sha256"].toString(), ChipArchive::Sha256(Pattern(2048, 6)));
        QCOMPARE(entries[0].toObject()["source"].toString(), ArchiveSource::CliBeforeWrite);
        QVERIFY(!entries[0].toObject().contains("fallbackFile"));
        QCOMPARE(QDir(data_.filePath("kavro/archive-fallback")).entryList(QDir::Files), QStringList());
        QStringList operations;
        for (const QJsonValue row : Json(RunCli({"archive", "log", "--json"})))
            operations.prepend(row.toObject()["operation"].toString() + ' ' + row.toObject()["result"].toString());
        QCOMPARE(operations, QStringList({"read done", "write done"}));
    }

    void aDamagedImageIsNeitherExportedNorRestoredAndTheCheckNamesIt()
    {
        WorkingDirectory dir;
        SimProcess sim;
        sim.prepareChip("24C16", Pattern(2048, 3));
        QVERIFY(sim.start());
        QCOMPARE(RunCli({"read", "24C16", "-o", "read.bin", "--port", sim.port()}).status, 0);
        const CliRun whole = RunCli({"archive", "check"});
        QVERIFY2(whole.status == 0, qPrintable(whole.out + whole.err));
        QVERIFY(FlipBitOfStoredImage(archiveFile(), ChipArchive::Sha256(Pattern(2048, 3))));

        const CliRun exported = RunCli({"archive", "export", "1", "-o", "out.bin"});
        QCOMPARE(exported.status, 2);
        QVERIFY2(exported.err.contains("entry 1 ") && exported.err.contains("damaged"), qPrintable(exported.err));
        QVERIFY(!QFile::exists(dir.file("out.bin")));
        const CliRun restored = RunCli({"archive", "restore", "1", "24C16", "--verify", "--port", sim.port()});
        QCOMPARE(restored.status, 2);
        QVERIFY2(restored.err.contains("entry 1 ") && !restored.out.contains("matches"), qPrintable(restored.err));
        QCOMPARE(ReadAll(sim.chipFile("24C16")), Pattern(2048, 3)); // never written with the damaged bytes

        const CliRun check = RunCli({"archive", "check"});
        QCOMPARE(check.status, 4);
        QCOMPARE(check.out.count('\n'), 1);
        QVERIFY2(check.out.startsWith("entry 1\t") && check.out.contains(ChipArchive::Sha256(Pattern(2048, 3))),
                 qPrintable(check.out));
    }

    void aLockedArchiveIsWaitedForOnceAndANoteOnItSaysTheArchiveFailed()
    {
        WorkingDirectory dir;
        SimProcess sim;
        sim.prepareChip("24C16", Pattern(2048, 5));
        QVERIFY(sim.start());
        QCOMPARE(RunCli({"read", "24C16", "-o", "first.bin", "--port", sim.port()}).status, 0);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
            other.setDatabaseName(archiveFile());
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec("BEGIN EXCLUSIVE"));
            QVERIFY(hold.exec("DELETE FROM journal WHERE id < 0"));
            const CliRun note = RunCli({"archive", "note", "1", "ул. Лесная, 5"});
            QCOMPARE(note.status, 3);
            QVERIFY2(note.err.contains(archiveFile()), qPrintable(note.err));
            // The read goes on; its image and journal row wait in one fallback file, said once.
            const CliRun read = RunCli({"read", "24C16", "-o", "second.bin", "--port", sim.port()});
            QCOMPARE(read.status, 0);
            QCOMPARE(read.err.count("warning: The chip archive " + archiveFile()), 1);
            QCOMPARE(QDir(data_.filePath("kavro/archive-fallback")).entryList({"*.bin"}, QDir::Files).size(), 1);
            QVERIFY(hold.exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase("other program");
        QCOMPARE(Json(RunCli({"archive", "list", "--json"})).size(), 2);
        QCOMPARE(Json(RunCli({"archive", "log", "--json"})).size(), 2);
    }

    void anAddressThatDoesNotReadIsRefusedAndNothingIsSent()
    {
        // A listener where the address's port is: read the old way, the address went to
        // localhost with the first part of the password.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 8) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        const QString port = QString::number(ntohs(address.sin_port));
        qputenv("KAVRO_ARCHIVE", QString("postgresql://tech1:Tech1-P@ss@localhost:%1/kavro").arg(port).toUtf8());

        const CliRun run = RunCli({"archive", "list"});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.contains("postgresql://tech1:***@localhost:" + port + "/kavro"), qPrintable(run.err));
        QVERIFY(!run.err.contains("Tech1-P"));
        pollfd waiting{listener, POLLIN, 0};
        QCOMPARE(::poll(&waiting, 1, 0), 0);
        ::close(listener);
    }
};

QTEST_GUILESS_MAIN(ArchiveCliTest)
#include "tst_archive_cli.moc"
