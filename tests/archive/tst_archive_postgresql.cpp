// The chip archive on a PostgreSQL server, as a service company shares one: the same cases as
// SQLite, then what sharing one server takes (many programs at once on a new database, a login
// per technician, TLS, a server that stops answering), against a throwaway cluster with TLS made
// in a temporary folder and stopped at the end. Without the server's programs, or when it will
// not start, the test reports itself skipped (77).

#include "ArchiveCases.h"
#include "SimProcess.h"
#include "ThrowawayCluster.h"
#include "support/CliRun.h"
#include "support/TestFiles.h"

#include "archive/ArchiveSchema.h"
#include "archive/SiteStore.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

namespace {

QJsonArray Listed(const CliRun& run) { return QJsonDocument::fromJson(run.out.toUtf8()).array(); }

// kavro-cli with the archive at `location`.
CliRun RunCliOn(const QString& location, const QStringList& args)
{
    qputenv("KAVRO_ARCHIVE", location.toUtf8());
    return RunCli(args);
}

ArchiveEntry SampleEntry()
{
    ArchiveEntry entry;
    entry.chip = QStringLiteral("24C16");
    entry.type = QStringLiteral("T150");
    entry.source = ArchiveSource::Read;
    entry.file = QStringLiteral("lesnaya5.kvr");
    return entry;
}

} // namespace

// What sharing one server takes, each case on a database of its own.
class ServerCases : public QObject {
    Q_OBJECT
public:
    explicit ServerCases(const ThrowawayCluster& cluster) : cluster_(cluster) {}

private:
    const ThrowawayCluster& cluster_;
    QTemporaryDir data_;

    QString fallbackFolder() const { return data_.filePath("kavro/archive-fallback"); }
    int fallbackFiles() const { return QDir(fallbackFolder()).entryList(QDir::Files).size(); }

private slots:
    void init()
    {
        QVERIFY(data_.isValid());
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        QDir(fallbackFolder()).removeRecursively();
    }

    void eightProgramsOnANewDatabaseAllSucceed()
    {
        QCOMPARE(cluster_.sql("postgres", {"CREATE DATABASE eight"}), QString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KAVRO_ARCHIVE", cluster_.location("eight", "kavro"));
        QList<QProcess*> programs;
        for (int i = 0; i < 8; ++i) {
            auto* program = new QProcess(this);
            program->setProcessEnvironment(environment);
            programs << program;
        }
        // Started together: each finds no tables and would make them.
        for (QProcess* program : programs) program->start(KAVRO_CLI_PATH, {"archive", "list"});
        for (QProcess* program : programs) {
            QVERIFY(program->waitForFinished(60000));
            QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
            QCOMPARE(program->readAllStandardError(), QByteArray());
        }
        QVERIFY(!QDir(fallbackFolder()).exists());
        QVariant version;
        QCOMPARE(cluster_.sql("eight", {"SELECT MAX(version) FROM schema_version"}, &version), QString());
        QCOMPARE(version.toInt(), ArchiveSchemaVersion());
    }

    void aTechnicianChangesTheNotesOfTheirOwnEntriesOnly()
    {
        QCOMPARE(cluster_.sql("postgres", {"CREATE DATABASE company"}), QString());
        const QString owner = cluster_.location("company", "kavro");
        const QString tech1 = cluster_.location("company", "tech1");
        const QString tech2 = cluster_.location("company", "tech2");
        const CliRun printed = RunCliOn(owner, {"archive", "init"});
        QCOMPARE(printed.status, 0);
        QVERIFY(printed.out.contains("ENABLE ROW LEVEL SECURITY"));
        // Printing changed nothing: the technicians' role is made by running it.
        QVariant roles;
        QCOMPARE(cluster_.sql("company", {"SELECT COUNT(*) FROM pg_roles WHERE rolname = 'kavro_technician'"}, &roles),
                 QString());
        QCOMPARE(roles.toInt(), 0);
        const CliRun init = RunCliOn(owner, {"archive", "init", "--run"});
        QVERIFY2(init.status == 0, qPrintable(init.err));
        QCOMPARE(cluster_.sql("company", {"CREATE ROLE tech1 LOGIN IN ROLE kavro_technician",
                                          "CREATE ROLE tech2 LOGIN IN ROLE kavro_technician"}),
                 QString());

        // A login with no right to change tables opens the set-up archive and adds to it.
        qputenv("KAVRO_TECHNICIAN", "Иван Петров");
        qputenv("KAVRO_MACHINE", "van-3");
        ChipArchive first(ParseArchiveLocation(tech1));
        const ArchiveResult own = first.Add(SampleEntry(), Pattern(2048, 1));
        QVERIFY2(own.ok(), qPrintable(own.failure));
        QVERIFY(first.Journal({0, {}, "read", "24C16", "T150", "done", {}}).ok());
        qunsetenv("KAVRO_TECHNICIAN");
        qunsetenv("KAVRO_MACHINE");
        ChipArchive second(ParseArchiveLocation(tech2));
        const ArchiveResult others = second.Add(SampleEntry(), Pattern(2048, 2));
        QVERIFY2(others.ok(), qPrintable(others.failure));
        QCOMPARE(fallbackFiles(), 0);

        const auto kept = second.Entry(own.id);
        QVERIFY(kept);
        QCOMPARE(kept->login, QStringLiteral("tech1"));
        QCOMPARE(kept->technician, QStringLiteral("Иван Петров"));
        QCOMPARE(kept->machine, QStringLiteral("van-3"));
        QCOMPARE(second.Entry(others.id)->machine, QSysInfo::machineHostName());
        QCOMPARE(second.JournalEntries()->at(0).login, QStringLiteral("tech1"));

        const QString ownId = QString::number(own.id);
        const QString othersId = QString::number(others.id);
        QCOMPARE(Listed(RunCliOn(tech1, {"archive", "list", "--json"})).size(), 2);
        QCOMPARE(RunCliOn(tech1, {"archive", "note", ownId, "ул. Лесная, 5"}).status, 0);
        QCOMPARE(second.Entry(own.id)->note, QStringLiteral("ул. Лесная, 5"));
        for (const QStringList& refused :
             {QStringList{"archive", "note", othersId, "x"}, QStringList{"archive", "delete", ownId},
              QStringList{"archive", "delete", othersId}}) {
            const CliRun run = RunCliOn(tech1, refused);
            QCOMPARE(run.status, 3);
            QVERIFY2(run.err.contains(ParseArchiveLocation(tech1).displayName()), qPrintable(run.err));
        }
        QCOMPARE(second.Entry(others.id)->note, QString());

        // The owner deletes: the entry is hidden, its image kept, and the owner alone brings it back.
        QCOMPARE(RunCliOn(owner, {"archive", "delete", othersId}).status, 0);
        QCOMPARE(Listed(RunCliOn(tech1, {"archive", "list", "--json"})).size(), 1);
        QCOMPARE(RunCliOn(tech1, {"archive", "export", othersId, "-o", data_.filePath("x.bin")}).status, 2);
        QCOMPARE(RunCliOn(tech1, {"archive", "undelete", othersId}).status, 3);
        QCOMPARE(RunCliOn(owner, {"archive", "undelete", othersId}).status, 0);
        QCOMPARE(RunCliOn(owner, {"archive", "undelete", othersId}).status, 2);
        QCOMPARE(RunCliOn(tech1, {"archive", "export", othersId, "-o", data_.filePath("x.bin")}).status, 0);
        QCOMPARE(ReadAll(data_.filePath("x.bin")), Pattern(2048, 2));

        // A technician adds a site, another changes it by a revision of their own; nobody adds a
        // site or a revision in another login's name.
        const auto site = SiteStore(first).Add({"ул. Лесная, 12", "2", {}, {}});
        QVERIFY2(site, qPrintable(first.lastFailure()));
        QCOMPARE(site->login, QStringLiteral("tech1"));
        const auto revised = SiteStore(second).Revise(site->site, {"ул. Лесная, 12к1", "2", {}, {}});
        QVERIFY2(revised, qPrintable(second.lastFailure()));
        QCOMPARE(revised->login, QStringLiteral("tech2"));
        QCOMPARE(revised->parents, QStringList{site->uuid});
        QCOMPARE(SiteStore(first).Newest(site->site)->details.address, QStringLiteral("ул. Лесная, 12к1"));
        const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (const QString& forged :
             {QString(
                  "INSERT INTO site_revisions (uuid, site_uuid, parent_uuid, address, entrance, type, note, time, "
                  "login, technician, machine) VALUES ('forged', '%1', '%2', 'x', '', '', '', '%3', 'tech2', '', '')")
                  .arg(site->site, revised->uuid, time),
              QString("INSERT INTO sites (uuid, time, login, technician, machine) VALUES ('forged', '%1', 'tech2', "
                      "'', '')")
                  .arg(time)}) {
            QString refusal;
            WithOwnConnection(tech1, [&](QSqlDatabase& db) {
                QSqlQuery query(db);
                if (!query.exec(forged)) refusal = query.lastError().nativeErrorCode();
            });
            QCOMPARE(refusal, QStringLiteral("42501"));
        }
        QCOMPARE(SiteStore(second).History(site->site)->revisions.size(), 2);
    }

    void everyParameterOfTheAddressReachesTheConnection()
    {
        // A path with a space and a quote reaches the connection as written.
        const QString root = data_.filePath("company's root.crt");
        QFile::remove(root);
        QVERIFY(QFile::copy(cluster_.file("ca.crt"), root));
        const QString verified = "?sslmode=verify-full&sslrootcert=" + QUrl::toPercentEncoding(root);
        // Another authority's certificate: the server is not the one it says, and nothing is kept there.
        const QString wrongRoot = cluster_.location("postgres", "kavro:Secret-pw") +
                                  "?sslmode=verify-full&sslrootcert=" + cluster_.file("wrong.crt");
        const CliRun refused = RunCliOn(wrongRoot, {"archive", "list"});
        QCOMPARE(refused.status, 3);
        QVERIFY2(refused.err.contains("postgresql://kavro@127.0.0.1"), qPrintable(refused.err));
        QVERIFY(!refused.err.contains("Secret-pw"));
        QCOMPARE(RunCliOn(cluster_.location("postgres", "kavro") + verified, {"archive", "list"}).status, 0);

        const auto usesTls = [this](const QString& parameters, const QString& name) -> QVariant {
            ChipArchive archive(ParseArchiveLocation(cluster_.location("postgres", "kavro", parameters)));
            if (!archive.List()) return archive.lastFailure();
            QVariant tls;
            cluster_.sql("postgres",
                         {"SELECT s.ssl FROM pg_stat_ssl s JOIN pg_stat_activity a USING (pid) "
                          "WHERE a.application_name = '" +
                          name + "'"},
                         &tls);
            return tls;
        };
        QCOMPARE(usesTls(verified + "&application_name=kavro-verified", "kavro-verified"), QVariant(true));
        QCOMPARE(usesTls("?sslmode=disable&application_name=kavro-plain", "kavro-plain"), QVariant(false));
    }

    void aServerThatStopsAnsweringEndsTheCallAndTheImageIsKept()
    {
        const QString location = cluster_.location("postgres", "kavro");
        ChipArchive archive(ParseArchiveLocation(location));
        QVERIFY(archive.List());
        // Going on again whatever the outcome: the cases after this one use the server.
        const auto resume = qScopeGuard([this] { cluster_.resume(); });
        cluster_.pause();
        const ArchiveResult paused = archive.Add(SampleEntry(), Pattern(2048, 7));
        const bool laterCallFails = !archive.Journal({0, {}, "read", "24C16", {}, "done", {}}).ok();
        cluster_.resume();
        QVERIFY(!paused.ok());
        QVERIFY2(paused.failure.contains("did not answer"), qPrintable(paused.failure));
        QVERIFY(laterCallFails);
        // Kept on this machine, in the local archive.
        const auto localEntries = [] {
            return ChipArchive(ParseArchiveLocation({})).List().value_or(QList<ArchiveEntry>{});
        };
        ChipArchive local(ParseArchiveLocation({}));
        const auto kept = local.Entry(paused.localEntry);
        QVERIFY2(kept, qPrintable(local.lastFailure()));
        QCOMPARE(local.Image(*kept), std::optional<QByteArray>(Pattern(2048, 7)));

        // A write whose archive stops answering still writes the chip, its content before kept here.
        SimProcess sim;
        sim.prepareChip("24C64", Pattern(8192, 3));
        QVERIFY(sim.start());
        WriteAll(data_.filePath("new.bin"), Pattern(8192, 4));
        const qsizetype keptBefore = localEntries().size();
        cluster_.pause();
        const CliRun write =
            RunCliOn(location, {"write", "24C64", data_.filePath("new.bin"), "--verify", "--port", sim.port()});
        cluster_.resume();
        QVERIFY2(write.status == 0, qPrintable(write.err));
        QVERIFY2(write.err.contains("did not answer") || write.err.contains("timeout"), qPrintable(write.err));
        QCOMPARE(ReadAll(sim.chipFile("24C64")), Pattern(8192, 4));
        QCOMPARE(localEntries().size(), keptBefore + 1);
        QCOMPARE(localEntries().constFirst().source, ArchiveSource::CliBeforeWrite);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--writer") return RunArchiveWriter(argc, argv);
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
    ArchiveCases cases(cluster.location());
    ServerCases server(cluster);
    return QTest::qExec(&cases, argc, argv) | QTest::qExec(&server, argc, argv);
}

#include "tst_archive_postgresql.moc"
