// Whole-chip reads and writes through kavro-sim pacing its replies as the real line would, timed
// against the line's own limit: the bytes on the wire at 256000 baud with a start bit, 8 data bits
// and two stop bits, plus the 20 ms pause after every write chunk. Then whole `kavro-cli read` and
// `kavro-cli write --no-backup` processes, timed as a user sees them from start to exit (the best
// of five, as the machine may be busy), against the same line limit of the handshakes and the
// transfer, with the targets. Last, what the backup before a write costs: whole `kavro-cli write`
// processes with the backup against the same writes with --no-backup, against the line limit of
// the one read the backup adds.
//
// Usage: bench_transfer [--transfers|--cli|--cli-reads|--backup] [CHIP...]   (every part and all
// chips by default; whole kavro-cli writes of the 24C16, 24C64 and 24C256 only, five 24C1024
// writes would take eight minutes; --cli-reads times the whole kavro-cli reads alone). KAVRO_CLI
// and KAVRO_SIM name other builds' programs, for figures before and after a change.

#include "TransferBench.h"
#include "model/FileIO.h"
#include "model/Prompts.h"
#include "programmer/Chips.h"
#include "programmer/ChipTransfer.h"
#include "programmer/Clock.h"
#include "programmer/ProgrammerLink.h"
#include "programmer/QtSerialPort.h"
#include "programmer/TransferProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The handshake kavro-cli runs before every chip command (the version check) and before a write
// (the adapter check): a 6-byte packet and one reply byte each.
constexpr double HandshakeLimit = (PacketOverhead + 1) * SecondsPerByte;

// The targets of whole kavro-cli processes against the line: a small chip's read weighs the
// process start more.
struct ProcessTarget {
    const char* chip;
    double readRatio;
};
constexpr ProcessTarget ReadTargets[] = {{"24C16", 1.10}, {"24C256", 1.03}, {"24C1024", 1.03}};
constexpr double WriteTargetRatio = 1.05;
constexpr const char* DefaultWriteChips[] = {"24C16", "24C64", "24C256"};

// Runs of kavro-cli with `arguments` sorted from the fastest, in seconds; empty when a run
// failed. The archive the runs keep their images in is `archive`, never the user's.
QList<double> TimeCli(const QStringList& arguments, const QString& archive, int count)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KAVRO_ARCHIVE"), archive);
    QList<double> runs;
    for (int run = 0; run < count; ++run) {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        cli.start(qEnvironmentVariable("KAVRO_CLI", QStringLiteral(KAVRO_CLI_PATH)), arguments);
        if (!cli.waitForFinished(600000) || cli.exitCode() != 0) return {};
        runs.append(timer.nsecsElapsed() / 1e9);
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

// The median of three runs, in seconds; below 0 when a run failed.
double MedianCli(const QStringList& arguments, const QString& archive)
{
    const QList<double> runs = TimeCli(arguments, archive, 3);
    return runs.isEmpty() ? -1 : runs[1];
}

// One line of a whole process against its line limit: the best of five, the other runs, the
// ratio and the target when there is one (0: none).
void ReportProcess(const char* chip, const char* operation, const QList<double>& runs, double limit, double target)
{
    if (runs.isEmpty()) {
        std::printf("%-8s %-5s  failed\n", chip, operation);
        return;
    }
    QString others;
    for (qsizetype run = 1; run < runs.size(); ++run) others += QStringLiteral(" %1").arg(runs[run], 0, 'f', 3);
    std::printf("%-8s %-5s %9.3f s %9.3f s %8.3fx %+7.3f s  %-9s (others:%s)\n", chip, operation, runs[0], limit,
                runs[0] / limit, runs[0] - limit,
                target > 0 ? qPrintable(QStringLiteral("<= %1x").arg(target, 0, 'f', 2)) : "", qPrintable(others));
    std::fflush(stdout);
}

// The machine's load average over 1, 5 and 15 minutes: a busy machine adds to every figure.
QByteArray LoadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly)) return "unknown";
    const QList<QByteArray> fields = loadavg.readAll().split(' ');
    return fields.mid(0, 3).join(' ');
}

void Report(const char* chip, const char* operation, TransferResult result, double seconds, double limit)
{
    if (result != TransferResult::Completed) {
        std::printf("%-8s %-5s  failed\n", chip, operation);
        return;
    }
    std::printf("%-8s %-5s %9.3f s %9.3f s %+7.1f %%\n", chip, operation, seconds, limit, (seconds / limit - 1) * 100);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList wanted = app.arguments().mid(1);
    const bool onlyTransfers = wanted.removeAll(QStringLiteral("--transfers"));
    const bool onlyProcesses = wanted.removeAll(QStringLiteral("--cli"));
    const bool onlyBackup = wanted.removeAll(QStringLiteral("--backup"));
    const bool onlyReads = wanted.removeAll(QStringLiteral("--cli-reads"));
    const bool every = !onlyTransfers && !onlyProcesses && !onlyBackup && !onlyReads;
    const bool transfers = every || onlyTransfers;
    const bool processes = every || onlyProcesses || onlyReads;
    const bool backup = every || onlyBackup;
    QTemporaryDir chips;
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(qEnvironmentVariable("KAVRO_SIM", QStringLiteral(KAVRO_SIM_PATH)),
              {QStringLiteral("--wire-rate"), QStringLiteral("--chips"), chips.path()});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_transfer: kavro-sim did not start\n");
        return 1;
    }
    const QString port = QString::fromLocal8Bit(sim.readLine().trimmed().mid(5));

    QtSerialPort serial;
    AcceptingPrompts prompts;
    SystemClock clock;
    NoProgress progress;
    ProgrammerLink link(serial, prompts, clock);
    link.ProgrammerPresent = true;
    link.ProgrammerPortPath = port;

    const QString image = chips.filePath(QStringLiteral("image.bin"));
    const QString archive = chips.filePath(QStringLiteral("archive.sqlite"));
    const auto chosen = [&](const ProgrammerChip& chip) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(chip.name), Qt::CaseInsensitive)) return false;
        return chip.read.command != pcReadIButton || qstrcmp(chip.name, "DS1996") == 0; // same command as DS1996
    };
    if (transfers) std::printf("%-8s %-5s %11s %11s %9s\n", "chip", "op", "measured", "line limit", "over");
    for (const ProgrammerChip& chip : Chips) {
        if (!transfers || !chosen(chip)) continue;
        QElapsedTimer timer;
        if (!link.OpenProgrammerPort(Language::English)) return 1;
        timer.start();
        auto result = ReadChipToImage(link, chip.read, image, progress, Language::English);
        Report(chip.name, "read", result, timer.nsecsElapsed() / 1e9, ReadLimit(chip.read));
        if (!chip.write.exists()) continue;
        if (!link.OpenProgrammerPort(Language::English)) return 1;
        timer.start();
        result =
            WriteImageToChip(link, chip.write, ReadInputFile(image, MaxImageSize).bytes, progress, Language::English);
        Report(chip.name, "write", result, timer.nsecsElapsed() / 1e9, WriteLimit(chip.write));
    }
    if (processes) {
        std::printf("\nwhole kavro-cli processes, best of 5 (write: --no-backup), load average %s\n"
                    "%-8s %-5s %11s %11s %9s %9s  %s\n",
                    LoadAverage().constData(), "chip", "op", "measured", "line limit", "ratio", "over", "target");
        for (const ProgrammerChip& chip : Chips) {
            if (!chosen(chip)) continue;
            double target = 0;
            for (const ProcessTarget& read : ReadTargets)
                if (qstrcmp(read.chip, chip.name) == 0) target = read.readRatio;
            ReportProcess(chip.name, "read",
                          TimeCli({QStringLiteral("read"), QLatin1String(chip.name), QStringLiteral("-o"), image,
                                   QStringLiteral("--port"), port},
                                  archive, 5),
                          HandshakeLimit + ReadLimit(chip.read), target);
        }
        for (const ProgrammerChip& chip : Chips) {
            const bool byDefault =
                std::ranges::any_of(DefaultWriteChips, [&](const char* name) { return qstrcmp(name, chip.name) == 0; });
            if (onlyReads || !chip.write.exists() || !chosen(chip) || !byDefault) continue;
            WriteFileSafely(image, QByteArray(ChipSize(chip), '\x5A'));
            ReportProcess(chip.name, "write",
                          TimeCli({QStringLiteral("write"), QLatin1String(chip.name), image,
                                   QStringLiteral("--no-backup"), QStringLiteral("--port"), port},
                                  archive, 5),
                          2 * HandshakeLimit + WriteLimit(chip.write), WriteTargetRatio);
        }
    }
    if (backup) {
        std::printf("\nthe backup before a kavro-cli write (median of 3)\n%-8s %11s %11s %11s %11s\n", "chip", "write",
                    "no backup", "backup", "read limit");
        for (const ProgrammerChip& chip : Chips) {
            if (!chip.write.exists() || !chosen(chip)) continue;
            // The image written is the chip's own content, read first.
            const QStringList write{QStringLiteral("write"), QLatin1String(chip.name), image, QStringLiteral("--port"),
                                    port};
            const bool read = MedianCli({QStringLiteral("read"), QLatin1String(chip.name), QStringLiteral("-o"), image,
                                         QStringLiteral("--port"), port},
                                        archive) >= 0;
            const double withBackup = read ? MedianCli(write, archive) : -1;
            const double withoutBackup =
                read ? MedianCli(write + QStringList{QStringLiteral("--no-backup")}, archive) : -1;
            if (withBackup < 0 || withoutBackup < 0)
                std::printf("%-8s  failed\n", chip.name);
            else
                std::printf("%-8s %9.3f s %9.3f s %9.3f s %9.3f s\n", chip.name, withBackup, withoutBackup,
                            withBackup - withoutBackup, ReadLimit(chip.read));
            std::fflush(stdout);
        }
    }
    std::printf("\nload average at the end: %s\n", LoadAverage().constData());
    sim.terminate();
    sim.waitForFinished();
    return 0;
}
