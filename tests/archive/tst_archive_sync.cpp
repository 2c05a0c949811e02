// Laptops that work offline and sync with one company server: each keeps its chips in its own
// archive while the server cannot be reached, then a sync leaves every entry, image, journal row
// and site on each laptop and on the server exactly once, whatever cut the sync off before. Against
// a throwaway PostgreSQL cluster with the technicians' logins and row policies; skipped (77) when
// no server can be had.

#include "ArchiveCases.h"
#include "ThrowawayCluster.h"
#include "support/CliRun.h"
#include "support/TestFiles.h"

#include "archive/ArchiveSchema.h"
#include "archive/ArchiveSync.h"
#include "archive/ArchiveUuid.h"
#include "archive/SavedFileSites.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>

namespace {

ArchiveEntry ReadEntry(const QString& site = {})
{
    ArchiveEntry entry;
    entry.chip = QStringLiteral("24C16");
    entry.type = QStringLiteral("T150");
    entry.source = ArchiveSource::Read;
    entry.site = site;
    return entry;
}

// One technician's laptop: a data folder of its own, its archive in it, its login on the server.
class Laptop {
public:
    Laptop(const QString& login, const ThrowawayCluster& cluster) : login_(login), cluster_(cluster) {}
    QString file() const { return folder_.filePath(QStringLiteral("kavro/archive.sqlite")); }
    ArchiveLocation local() const { return ParseArchiveLocation(file()); }
    QString server() const { return cluster_.location(QStringLiteral("company"), login_); }

    // `count` chips read, each with its journal row, at `site`.
    void read(int count, int seed, const QString& site = {})
    {
        ChipArchive archive(local());
        for (int i = 0; i < count; ++i) {
            const ArchiveResult added = archive.Add(ReadEntry(site), Pattern(2048, seed + i),
                                                    JournalEntry{0, {}, "read", "24C16", "T150", "done", {}});
            QVERIFY2(added.ok(), qPrintable(added.failure));
        }
    }
    // A site made on this laptop, with its first revision; its identifier.
    QString addSite(const QString& address)
    {
        ChipArchive archive(local());
        auto db = archive.Connection();
        const QString site = NewArchiveUuid();
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        QSqlQuery query(*db);
        query.exec(QStringLiteral("INSERT INTO sites (uuid, time, login, technician, machine) VALUES ('%1', '%2', "
                                  "'x', 'x', 'x')")
                       .arg(site, now));
        query.exec(QStringLiteral("INSERT INTO site_revisions (uuid, site_uuid, parent_uuid, address, entrance, type, "
                                  "note, time, login, technician, machine) VALUES ('%1', '%2', '', '%3', '2', "
                                  "'T150', '', '%4', 'x', 'x', 'x')")
                       .arg(NewArchiveUuid(), site, address, now));
        return site;
    }

    CliRun sync(const QStringList& options = {}, const QString& server = {}) const
    {
        qputenv("XDG_DATA_HOME", folder_.path().toUtf8());
        qputenv("KAVRO_SYNC", (server.isEmpty() ? this->server() : server).toUtf8());
        return RunCli(QStringList{"archive", "sync"} + options);
    }
    CliRun cli(const QStringList& args) const
    {
        qputenv("XDG_DATA_HOME", folder_.path().toUtf8());
        return RunCli(args);
    }
    // kavro-cli archive sync started and left running.
    QProcess* startSync(const QStringList& options, QObject* parent) const
    {
        auto* process = new QProcess(parent);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", folder_.path());
        environment.insert("KAVRO_SYNC", server());
        process->setProcessEnvironment(environment);
        process->start(KAVRO_CLI_PATH, QStringList{"archive", "sync"} + options);
        return process;
    }

    // The number this laptop's archive gives the entry `uuid`; 0 when it does not hold it.
    qint64 idOf(const QString& uuid) const
    {
        ChipArchive archive(local());
        for (const ArchiveEntry& entry : archive.List().value_or(QList<ArchiveEntry>{}))
            if (entry.uuid == uuid) return entry.id;
        return 0;
    }

    // The identifiers of every row of `table` in this laptop's archive, each as often as held.
    QStringList uuids(const QString& table) const { return Uuids(local(), table); }
    qint64 count(const QString& table) const { return uuids(table).size(); }

    static QStringList Uuids(const ArchiveLocation& location, const QString& table)
    {
        ChipArchive archive(location);
        const auto db = archive.Connection();
        QStringList found;
        if (!db) return {archive.lastFailure()};
        QSqlQuery query(*db);
        query.exec(table == "images" ? QStringLiteral("SELECT sha256 FROM images")
                                     : QStringLiteral("SELECT uuid FROM %1").arg(table));
        while (query.next()) found << query.value(0).toString();
        found.sort();
        return found;
    }

private:
    QString login_;
    const ThrowawayCluster& cluster_;
    QTemporaryDir folder_;
};

QJsonObject SyncReport(const CliRun& run) { return QJsonDocument::fromJson(run.out.toUtf8()).object(); }

} // namespace

class SyncCases : public QObject {
    Q_OBJECT
public:
    explicit SyncCases(const ThrowawayCluster& cluster) : cluster_(cluster) {}

private:
    const ThrowawayCluster& cluster_;

    ArchiveLocation owner() const { return ParseArchiveLocation(cluster_.location("company", "kavro")); }
    QStringList onServer(const QString& table) const { return Laptop::Uuids(owner(), table); }
    static bool Once(const QStringList& uuids)
    {
        return QSet<QString>(uuids.begin(), uuids.end()).size() == uuids.size();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(cluster_.sql("postgres", {"CREATE DATABASE company"}), QString());
        qputenv("KAVRO_ARCHIVE", cluster_.location("company", "kavro").toUtf8());
        const CliRun init = RunCli({"archive", "init", "--run"});
        qunsetenv("KAVRO_ARCHIVE");
        QVERIFY2(init.status == 0, qPrintable(init.err));
        QCOMPARE(cluster_.sql("company", {"CREATE ROLE tech1 LOGIN IN ROLE kavro_technician",
                                          "CREATE ROLE tech2 LOGIN IN ROLE kavro_technician"}),
                 QString());
    }

    void twoLaptopsOfflineThenSyncedHoldEverythingOnce()
    {
        Laptop first("tech1", cluster_);
        Laptop second("tech2", cluster_);
        const QString lesnaya = first.addSite("Lesnaya 12");
        first.read(3, 100, lesnaya);
        // A document of Lesnaya saved as a file on the first laptop.
        const QString savedFile = ChipArchive::Sha256(Pattern(300, 7));
        QVERIFY(ChipArchive(first.local()).Journal(SavedFileRow(savedFile, "T150", lesnaya)).ok());
        second.read(2, 200);
        second.read(1, 100); // the same chip content as one of the first laptop's: one image

        // The server cannot be reached: the sync says so, naming it without the password, and
        // every entry waits.
        const int nobody = throwaway::FreePort();
        const CliRun unreachable =
            first.sync({}, QString("postgresql://tech1:Hidden-pw@127.0.0.1:%1/company").arg(nobody));
        QCOMPARE(unreachable.status, 3);
        QVERIFY2(unreachable.err.contains(QString("postgresql://tech1@127.0.0.1:%1/company").arg(nobody)),
                 qPrintable(unreachable.err));
        QVERIFY(!unreachable.err.contains("Hidden-pw") && !unreachable.out.contains("Hidden-pw"));
        QVERIFY2(unreachable.out.contains("Entries waiting to be sent: 3"), qPrintable(unreachable.out));

        const CliRun firstSync = first.sync({"--json"});
        QVERIFY2(firstSync.status == 0, qPrintable(firstSync.err));
        const QJsonObject sent = SyncReport(firstSync).value("sent").toObject();
        QCOMPARE(sent.value("entries").toInt(), 3);
        QCOMPARE(sent.value("images").toInt(), 3);
        QCOMPARE(sent.value("journalRows").toInt(), 4);
        QCOMPARE(sent.value("sites").toInt(), 1);
        QCOMPARE(sent.value("siteRevisions").toInt(), 1);
        QCOMPARE(SyncReport(firstSync).value("waiting").toInt(), 0);
        const CliRun secondSync = second.sync({"--json"});
        QVERIFY2(secondSync.status == 0, qPrintable(secondSync.err));
        // Its copy of the first laptop's image was not sent again.
        QCOMPARE(SyncReport(secondSync).value("sent").toObject().value("images").toInt(), 2);
        QCOMPARE(SyncReport(secondSync).value("received").toObject().value("entries").toInt(), 3);
        QCOMPARE(SyncReport(secondSync).value("received").toObject().value("images").toInt(), 2);
        QCOMPARE(first.sync().status, 0);
        // A sync with nothing new changes nothing.
        QVERIFY(first.sync().out.startsWith("Sent to postgresql://tech1@127.0.0.1:"));

        for (const QString table : {"entries", "images", "journal", "sites", "site_revisions"}) {
            const QStringList server = onServer(table);
            QVERIFY2(Once(server), qPrintable(table));
            QCOMPARE(first.uuids(table), server);
            QCOMPARE(second.uuids(table), server);
        }
        QCOMPARE(onServer("entries").size(), 6);
        QCOMPARE(onServer("images").size(), 5);
        // Each row is the server's as the login that sent it, under the row policies.
        QVariant logins;
        QCOMPARE(
            cluster_.sql("company", {"SELECT string_agg(DISTINCT login, ' ' ORDER BY login) FROM entries"}, &logins),
            QString());
        QCOMPARE(logins.toString(), QStringLiteral("tech1 tech2"));
        // The second laptop gives the first one's image back as it was read, and knows its site.
        const QJsonArray listed =
            QJsonDocument::fromJson(second.cli({"archive", "list", "--json"}).out.toUtf8()).array();
        QCOMPARE(listed.size(), 6);
        int atLesnaya = 0;
        for (const QJsonValue& entry : listed) {
            ChipArchive archive(second.local());
            const auto kept = archive.Entry(entry.toObject().value("id").toInteger());
            QVERIFY(kept);
            QVERIFY(archive.Image(*kept));
            atLesnaya += kept->site == lesnaya ? 1 : 0;
        }
        QCOMPARE(atLesnaya, 3);
        // The file opens of its site on the second laptop too.
        ChipArchive secondArchive(second.local());
        QCOMPARE(SiteOfSavedFile(secondArchive, savedFile), std::optional<QString>(lesnaya));
    }

    void aSyncCutOffAtAnyPointIsRunAgainAndAddsNothingTwice()
    {
        Laptop sender("tech1", cluster_);
        sender.read(60, 1000);
        const qsizetype before = onServer("entries").size();
        // Killed while sending a row at a time.
        QProcess* killed = sender.startSync({"--batch", "1"}, this);
        QElapsedTimer waited;
        waited.start();
        while (onServer("entries").size() < before + 5 && waited.elapsed() < 60000) QThread::msleep(20);
        ::kill(pid_t(killed->processId()), SIGKILL);
        QVERIFY(killed->waitForFinished(10000));
        QVERIFY(onServer("entries").size() < before + 60);
        const CliRun again = sender.sync({"--batch", "7"});
        QVERIFY2(again.status == 0, qPrintable(again.err));
        QCOMPARE(onServer("entries").size(), before + 60);
        QVERIFY(Once(onServer("entries")) && Once(onServer("journal")) && Once(onServer("images")));

        // A server that stops answering while a laptop takes rows a few at a time: the sync ends
        // within its bound and says so, and the next one takes the rest.
        Laptop taker("tech2", cluster_);
        const auto resume = qScopeGuard([this] { cluster_.resume(); });
        QProcess* paused = taker.startSync({"--batch", "3"}, this);
        waited.restart();
        while (taker.count("entries") < 10 && waited.elapsed() < 60000) QThread::msleep(5);
        cluster_.pause();
        QVERIFY(paused->waitForFinished(30000));
        cluster_.resume();
        const QString said = QString::fromUtf8(paused->readAllStandardError());
        QCOMPARE(paused->exitCode(), 3);
        QVERIFY2(said.contains("did not answer"), qPrintable(said));
        QVERIFY(taker.count("entries") < onServer("entries").size());
        QCOMPARE(taker.sync().status, 0);
        QCOMPARE(taker.uuids("entries"), onServer("entries"));
        QCOMPARE(taker.uuids("journal"), onServer("journal"));
        QCOMPARE(taker.uuids("images"), onServer("images"));
    }

    void twoOfflineChangesOfOneNoteAreKeptAsAConflict()
    {
        Laptop first("tech1", cluster_);
        Laptop second("tech2", cluster_);
        first.read(1, 3000);
        QCOMPARE(first.sync().status, 0);
        QCOMPARE(second.sync().status, 0);
        // The newest entry on each is the one just read.
        ChipArchive firstArchive(first.local());
        const ArchiveEntry entry = firstArchive.List()->constFirst();
        const qint64 onSecond = second.idOf(entry.uuid);
        QVERIFY(onSecond != 0);
        QCOMPARE(first.cli({"archive", "note", QString::number(entry.id), "Lesnaya 12, entrance 2"}).status, 0);
        QCOMPARE(second.cli({"archive", "note", QString::number(onSecond), "Lesnaya 12, by the door"}).status, 0);
        QCOMPARE(first.sync().status, 0);
        QCOMPARE(second.sync().status, 0);
        QCOMPARE(first.sync().status, 0);

        for (const Laptop* laptop : {&first, &second}) {
            ChipArchive archive(laptop->local());
            const auto kept = archive.Entry(laptop->idOf(entry.uuid));
            QVERIFY(kept && kept->noteConflict);
            QStringList texts;
            const auto versions = archive.NoteVersions(*kept);
            QVERIFY(versions);
            for (const NoteRevision& version : *versions) texts << version.text;
            texts.sort();
            QCOMPARE(texts, (QStringList{"Lesnaya 12, by the door", "Lesnaya 12, entrance 2"}));
            const QString id = QString::number(kept->id);
            QVERIFY(laptop->cli({"archive", "list"}).out.contains("note in conflict"));
            const CliRun shown = laptop->cli({"archive", "show", id});
            QVERIFY2(shown.out.contains("note version: Lesnaya 12, by the door") &&
                         shown.out.contains("note version: Lesnaya 12, entrance 2"),
                     qPrintable(shown.out));
        }
        // A new note follows both versions: the conflict ends on every laptop that syncs.
        QCOMPARE(
            second.cli({"archive", "note", QString::number(onSecond), "Lesnaya 12, entrance 2, by the door"}).status,
            0);
        QCOMPARE(second.sync().status, 0);
        QCOMPARE(first.sync().status, 0);
        const auto resolved = firstArchive.Entry(entry.id);
        QVERIFY(resolved && !resolved->noteConflict);
        QCOMPARE(resolved->note, QStringLiteral("Lesnaya 12, entrance 2, by the door"));
    }

    // Two technicians name one entry's site apart, offline: each naming reaches the other laptop
    // and the server once, every earlier one is kept, and the newest is the entry's site everywhere.
    void anEntrysSiteNamedOfflineReachesEveryArchiveAndTheNewestNamesIt()
    {
        Laptop first("tech1", cluster_);
        Laptop second("tech2", cluster_);
        const QString lesnaya = first.addSite("Lesnaya 14");
        const QString pushkina = first.addSite("Pushkina 11");
        first.read(1, 5000);
        QCOMPARE(first.sync().status, 0);
        QCOMPARE(second.sync().status, 0);
        ChipArchive firstArchive(first.local());
        const ArchiveEntry entry = firstArchive.List()->constFirst();
        QVERIFY(entry.site.isEmpty());
        const QString onFirst = QString::number(entry.id);
        const QString onSecond = QString::number(second.idOf(entry.uuid));
        QCOMPARE(first.cli({"archive", "site", onFirst, lesnaya}).status, 0);
        QThread::msleep(5); // the second naming is the newer one
        QCOMPARE(second.cli({"archive", "site", onSecond, pushkina}).status, 0);
        const CliRun sent = first.sync({"--json"});
        QCOMPARE(SyncReport(sent).value("sent").toObject().value("entrySites").toInt(), 1);
        QCOMPARE(second.sync().status, 0);
        QCOMPARE(first.sync().status, 0);

        QCOMPARE(onServer("entry_sites").size(), 2);
        QCOMPARE(first.uuids("entry_sites"), onServer("entry_sites"));
        QCOMPARE(second.uuids("entry_sites"), onServer("entry_sites"));
        QVariant onServerSite;
        QCOMPARE(
            cluster_.sql("company", {"SELECT site_uuid FROM entries WHERE uuid = '" + entry.uuid + "'"}, &onServerSite),
            QString());
        QCOMPARE(onServerSite.toString(), pushkina);
        for (const auto& [laptop, id] : {std::pair{&first, onFirst}, std::pair{&second, onSecond}}) {
            QVERIFY(laptop->cli({"archive", "show", id}).out.contains("site: " + pushkina + '\n'));
            QVERIFY(laptop->cli({"archive", "list", "--site", lesnaya}).out.isEmpty());
        }
        // A later naming wins again, on the laptop that made it at once.
        QThread::msleep(5);
        QCOMPARE(first.cli({"archive", "site", onFirst, lesnaya}).status, 0);
        QCOMPARE(first.cli({"archive", "list", "--site", lesnaya}).out.count('\n'), 1);
    }

    void aPulledImageThatDoesNotMatchItsHashIsRefused()
    {
        Laptop sender("tech1", cluster_);
        sender.read(1, 4000);
        QCOMPARE(sender.sync().status, 0);
        const QString sha256 = ChipArchive::Sha256(Pattern(2048, 4000));
        QCOMPARE(cluster_.sql("company", {"UPDATE images SET bytes = 'not the chip' WHERE sha256 = '" + sha256 + "'"}),
                 QString());
        Laptop taker("tech2", cluster_);
        const CliRun refused = taker.sync();
        QCOMPARE(refused.status, 4);
        QVERIFY2(refused.err.contains(sha256), qPrintable(refused.err));
        QVERIFY(!taker.uuids("images").contains(sha256));
        // Repaired on the server, it is taken at the next sync, and nothing before it twice.
        QCOMPARE(cluster_.sql("company", {QString("UPDATE images SET bytes = decode('%1', 'hex') WHERE sha256 = '%2'")
                                              .arg(QString::fromLatin1(Pattern(2048, 4000).toHex()), sha256)}),
                 QString());
        QCOMPARE(taker.sync().status, 0);
        QVERIFY(taker.uuids("images").contains(sha256));
        QCOMPARE(taker.uuids("entries"), onServer("entries"));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int Skipped = 77;
    if (!QSqlDatabase::isDriverAvailable("QPSQL")) {
        QTextStream(stdout) << "SKIP: the Qt SQL driver QPSQL is not installed\n";
        return Skipped;
    }
    ThrowawayCluster cluster;
    QString why;
    if (!cluster.start(&why)) {
        QTextStream(stdout) << "SKIP: no PostgreSQL server could be started: " << why << '\n';
        return Skipped;
    }
    SyncCases cases(cluster);
    return QTest::qExec(&cases, argc, argv);
}

#include "tst_archive_sync.moc"
