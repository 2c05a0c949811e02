// A laptop's archive synced with a company server on loopback: 10,000 entries sent from one
// laptop's archive, then taken into another's, each timed. PostgreSQL in a throwaway cluster;
// prints the figures against the target, asserts nothing.

#include "ArchiveFill.h"
#include "ThrowawayCluster.h"
#include "archive/ArchiveSync.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    ThrowawayCluster cluster;
    QString why;
    if (!cluster.start(&why)) {
        out << "archive sync: no PostgreSQL server could be started: " << why << '\n';
        return 0;
    }
    const ArchiveLocation server = ParseArchiveLocation(cluster.location());
    QTemporaryDir first;
    QTemporaryDir second;
    const ArchiveLocation sender = ParseArchiveLocation(first.filePath("archive.sqlite"));
    const ArchiveLocation taker = ParseArchiveLocation(second.filePath("archive.sqlite"));
    {
        ChipArchive archive(sender);
        std::vector<double> addMs;
        if (!FillArchive(archive, entries, addMs)) return 1;
    }
    const auto timed = [&](const ArchiveLocation& local, const char* what) {
        ArchiveSync sync(local, server);
        QElapsedTimer timer;
        timer.start();
        const SyncOutcome outcome = sync.Run();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!outcome.ok()) out << "archive sync: " << outcome.failureText << '\n';
        const SyncCounts& counts = qstrcmp(what, "sent") == 0 ? outcome.sent : outcome.received;
        out << "archive sync: " << counts.entries << " entries and " << counts.images << " images (8 KiB) " << what
            << " on loopback in " << seconds << " s (target <= 10 s)\n";
    };
    timed(sender, "sent");
    timed(taker, "received");
    return 0;
}
