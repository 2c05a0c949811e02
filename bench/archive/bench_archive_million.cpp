// The chip archive of a service company: 1,000,000 entries (the first argument sets another
// number) in SQLite, and in PostgreSQL when a throwaway cluster can be started (a million at most:
// the server fills a million in about a minute and a half). Prints, for each: the fill, File >
// Archive... opened (time to the newest entries painted, memory above the window on an empty
// archive), a scroll to the next page, note and type searches, a delete, `kavro-cli archive list`
// / `archive log` (first line, whole listing, peak memory; with --json up to a million entries),
// and adds of new entries. Figures only; nothing is asserted.
// `--keep FOLDER` keeps the filled SQLite archive there and starts the next run with `--keep` from a
// copy of it instead of filling again (the runs then measure the same rows).

#include "MillionArchive.h"
#include "ThrowawayCluster.h"
#include "app/ArchiveDialog.h"
#include "app/ArchiveEntryModel.h"
#include "app/QtPrompts.h"
#include "views/PageControl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

extern char** environ;

namespace {

QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

constexpr int AddsMeasured = 200;

double Ms(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// A memory figure of /proc/PID/status ("VmRSS:", "VmHWM:") in MiB; 0 when the process is gone.
double StatusMiB(const QString& process, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double ResidentMiB() { return StatusMiB(QStringLiteral("self"), "VmRSS:"); }

struct CliFigures {
    double firstLineMs = -1;
    double wholeMs = 0;
    double peakMiB = 0;
    qint64 lines = 0;
    int status = -1;
};

// kavro-cli with `args` and KAVRO_ARCHIVE set to `location`, its output read as it comes.
CliFigures RunCli(const QString& location, const QStringList& args)
{
    qputenv("KAVRO_ARCHIVE", location.toUtf8());
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    QList<QByteArray> argBytes{QByteArrayLiteral(KAVRO_CLI_PATH)};
    for (const QString& arg : args) argBytes << arg.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes) argv.push_back(arg.data());
    argv.push_back(nullptr);
    CliFigures figures;
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, KAVRO_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return figures;
    }
    // The child's own high-water mark, read while it runs: the one wait4 reports also counts the
    // memory of this process, which the child shared until its exec.
    const QString process = QString::number(child);
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        figures.peakMiB = std::max(figures.peakMiB, StatusMiB(process, "VmHWM:"));
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') continue;
            if (figures.lines++ == 0) figures.firstLineMs = Ms(timer);
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    figures.wholeMs = Ms(timer);
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return figures;
}

void PrintCli(const QString& database, const QString& location, const QStringList& args)
{
    const CliFigures f = RunCli(location, args);
    Out() << database << ": kavro-cli " << args.join(' ') << ": first line " << f.firstLineMs << " ms, " << f.lines
          << " lines in " << f.wholeMs << " ms, peak memory " << f.peakMiB << " MiB, exit " << f.status << Qt::endl;
}

std::unique_ptr<ArchiveDialog> OpenWindow(ChipArchive& archive, Prompts& prompts, IntercomStore& document,
                                          PageControl& pages)
{
    auto dialog = std::make_unique<ArchiveDialog>(ArchiveDialogHost{
        DirectAccess(archive), prompts, Language::English, document, pages, [] { return TDeviceType(0); },
        [](const ArchiveEntry&, const QByteArray&) { return false; }, [](const ArchiveEntry&, const QByteArray&) {}});
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    dialog->Refresh();
    QApplication::processEvents();
    return dialog;
}

// The window, its searches and a delete on the archive at `location`, after the window on `empty`.
void MeasureWindow(const QString& database, const QString& location, const QString& empty, int count)
{
    QtPrompts prompts;
    auto document = std::make_unique<IntercomStore>();
    PageControl pages;
    double emptyMiB = 0;
    {
        ChipArchive archive(ParseArchiveLocation(empty));
        auto dialog = OpenWindow(archive, prompts, *document, pages);
        emptyMiB = ResidentMiB();
    }
    ChipArchive archive(ParseArchiveLocation(location));
    QElapsedTimer timer;
    timer.start();
    auto dialog = OpenWindow(archive, prompts, *document, pages);
    const double openMs = Ms(timer);
    auto* table = dialog->findChild<QTableView*>(QStringLiteral("ArchiveEntries"));
    Out() << database << ": archive window on " << count << " entries: painted with the newest "
          << table->model()->rowCount() << " in " << openMs << " ms (target <= 100 ms), memory "
          << ResidentMiB() - emptyMiB << " MiB above the window on an empty archive (target <= 30 MiB)" << Qt::endl;

    timer.restart();
    table->model()->fetchMore({});
    Out() << database << ": archive window: the next page as the list is scrolled to it: " << Ms(timer) << " ms ("
          << table->model()->rowCount() << " rows held)" << Qt::endl;

    const auto search = [&](const char* box, const QString& text, const char* what) {
        auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(box));
        timer.restart();
        edit->setText(text);
        QApplication::processEvents();
        Out() << database << ": archive window: " << what << " \"" << text << "\": " << Ms(timer) << " ms, "
              << table->model()->rowCount() << " rows shown (target <= 100 ms)" << Qt::endl;
    };
    search("ArchiveNoteFilter", QStringLiteral("лесная"), "note search, a word in 4 % of the notes");
    search("ArchiveNoteFilter", QStringLiteral("озёрный туп.,"), "note search, a street in 1 % of the notes");
    search("ArchiveNoteFilter", QStringLiteral("д. 5, подъезд 3"), "note search, a house and entrance");
    search("ArchiveNoteFilter", QStringLiteral("ЛЕ"), "note search, two letters");
    search("ArchiveNoteFilter", QStringLiteral("нет такой улицы"), "note search that finds nothing");
    search("ArchiveNoteFilter", QString(), "note search cleared");
    search("ArchiveTypeFilter", QStringLiteral("g300"), "type search");
    search("ArchiveTypeFilter", QString(), "type search cleared");

    const auto* entries = dynamic_cast<ArchiveEntryModel*>(table->model());
    const ArchiveEntry newest = entries->rowCount() > 0 ? entries->entry(0) : ArchiveEntry{};
    timer.restart();
    const bool deleted = archive.Delete(newest.id).ok();
    Out() << database << ": deleting an entry (and asking whether another entry uses its image): " << Ms(timer) << " ms"
          << (deleted ? "" : " (failed)") << Qt::endl;
}

constexpr int Million = 1000000;

// The listings of kavro-cli; the JSON ones, which take half a minute per million entries, up to a
// million.
void MeasureCli(const QString& database, const QString& location, int count)
{
    for (const QStringList& args :
         {QStringList{"archive", "list"}, QStringList{"archive", "list", "--json"},
          QStringList{"archive", "list", "--limit", "20"}, QStringList{"archive", "list", "--note", "лесная"},
          QStringList{"archive", "log"}, QStringList{"archive", "log", "--json"},
          QStringList{"archive", "log", "--since", "2021-06-01"}})
        if (count <= Million || !args.contains(QStringLiteral("--json"))) PrintCli(database, location, args);
}

// Adds as a chip read makes them, each a new 2 KiB image with its journal row, on the full archive:
// the median and 95th percentile of `count` of them.
void MeasureAdds(const QString& database, const QString& location, int count, double target)
{
    ChipArchive archive(ParseArchiveLocation(location));
    std::vector<double> addMs;
    for (int i = 0; i < count; ++i) {
        const QByteArray image = million::Image(-1 - i);
        ArchiveEntry entry;
        entry.chip = QStringLiteral("24C16");
        entry.type = QStringLiteral("PKU-512S");
        entry.source = ArchiveSource::Read;
        entry.note = million::Note(i);
        QElapsedTimer timer;
        timer.start();
        const ArchiveResult added = archive.Add(
            entry, image, JournalEntry{0, {}, "read", "24C16", entry.type, "done", ChipArchive::Sha256(image)});
        addMs.push_back(Ms(timer));
        if (!added.ok() || added.keptElsewhere()) {
            Out() << database << ": adding an entry failed: " << added.failure << Qt::endl;
            return;
        }
    }
    std::sort(addMs.begin(), addMs.end());
    Out() << database << ": adding an entry with a new image and its journal row (" << count << " adds): median "
          << addMs[addMs.size() / 2] << " ms, 95th percentile " << addMs[addMs.size() * 95 / 100]
          << " ms (target <= " << target << " ms)" << Qt::endl;
}

void SqliteFacts(const QString& file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("facts"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery query(db);
        QStringList facts;
        for (const char* statement :
             {"SELECT sqlite_version()", "SELECT sqlite_compileoption_used('ENABLE_FTS5')", "PRAGMA page_size",
              "SELECT SUM(pgsize) / COUNT(*) FROM (SELECT pgsize FROM dbstat WHERE name = 'images' AND pagetype = "
              "'leaf')",
              "SELECT (SELECT SUM(pgsize) FROM dbstat WHERE name = 'images') * 1.0 / (SELECT COUNT(*) FROM images)"}) {
            const bool ran = query.exec(QLatin1String(statement)) && query.next();
            facts << QLatin1String(statement).left(48) + QStringLiteral(" = ") +
                         (ran ? query.value(0).toString() : QStringLiteral("(not available)"));
        }
        Out() << "SQLite through Qt's driver: " << facts.join(QStringLiteral("; ")) << Qt::endl;
        Out() << "SQLite: database file " << QFileInfo(file).size() / (1024 * 1024) << " MiB" << Qt::endl;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("facts"));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const qsizetype keepAt = args.indexOf(QStringLiteral("--keep"));
    const QString keep = keepAt >= 0 ? args.value(keepAt + 1) : QString();
    if (keepAt >= 0) args.remove(keepAt, std::min<qsizetype>(2, args.size() - keepAt));
    const int count = args.isEmpty() ? Million : args.first().toInt();
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    const QString empty = folder.filePath(QStringLiteral("empty.sqlite"));

    const QString file = folder.filePath(QStringLiteral("archive.sqlite"));
    const QString kept =
        keep.isEmpty() ? QString() : QDir(keep).filePath(QStringLiteral("million-%1.sqlite").arg(count));
    // The schema is made, or a kept archive brought up to date, by the program itself.
    const auto openOnce = [](const QString& location) { ChipArchive(ParseArchiveLocation(location)).List({"-", {}}); };
    QElapsedTimer fill;
    fill.start();
    if (!kept.isEmpty() && QFile::exists(kept)) {
        if (!QFile::copy(kept, file)) return 1;
        openOnce(file);
        Out() << "SQLite: " << count << " entries copied from " << kept << " in " << Ms(fill) / 1000 << " s"
              << Qt::endl;
    } else {
        openOnce(file);
        fill.restart();
        if (!million::FillSqlite(file, count)) return 1;
        Out() << "SQLite: filled with " << count << " entries, their images and journal rows in " << Ms(fill) / 1000
              << " s" << Qt::endl;
        if (!kept.isEmpty() && !QFile::copy(file, kept)) Out() << "SQLite: could not keep " << kept << Qt::endl;
    }
    SqliteFacts(file);
    MeasureWindow(QStringLiteral("SQLite"), file, empty, count);
    MeasureCli(QStringLiteral("SQLite"), file, count);
    MeasureAdds(QStringLiteral("SQLite"), file, AddsMeasured, 5);

    ThrowawayCluster cluster;
    QString why;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")) || !cluster.start(&why)) {
        Out() << "PostgreSQL: skipped, no throwaway cluster could be started " << why << Qt::endl;
        return 0;
    }
    openOnce(cluster.location());
    const int serverCount = std::min(count, Million);
    fill.restart();
    if (!million::FillPostgresql(ParseArchiveLocation(cluster.location()), serverCount)) return 1;
    Out() << "PostgreSQL: filled with " << serverCount << " entries, their images and journal rows in "
          << Ms(fill) / 1000 << " s" << Qt::endl;
    MeasureWindow(QStringLiteral("PostgreSQL"), cluster.location(), empty, serverCount);
    MeasureCli(QStringLiteral("PostgreSQL"), cluster.location(), serverCount);
    MeasureAdds(QStringLiteral("PostgreSQL"), cluster.location(), AddsMeasured, 15);
    return 0;
}
