// The chip archive on a PostgreSQL server, as a service company shares one: the same cases as
// SQLite, against a throwaway cluster made in a temporary folder and stopped at the end. Without
// the server's programs, or when it will not start, the test reports itself skipped (77).

#include "ArchiveCases.h"
#include "ThrowawayCluster.h"

#include <QSqlDatabase>
#include <QTextStream>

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
    return QTest::qExec(&cases, argc, argv);
}
