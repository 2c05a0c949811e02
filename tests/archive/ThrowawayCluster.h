#pragma once
// A PostgreSQL cluster of its own in a temporary folder on 127.0.0.1, with TLS, stopped when it
// goes: what the archive's tests and benchmarks run against.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace throwaway {


// The server's programs of the newest installed version.
inline QString ServerPrograms()
{
    QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.rbegin(); it != versions.rend(); ++it)
        if (QFile::exists("/usr/lib/postgresql/" + *it + "/bin/initdb")) return "/usr/lib/postgresql/" + *it + "/bin";
    return {};
}

// A port of 127.0.0.1 no one listens on: the one the system gives a socket bound to port 0.
inline int FreePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

} // namespace throwaway

// A cluster of its own on 127.0.0.1. The server refuses to run as root: then it runs as the
// system's postgres user.
class ThrowawayCluster {
public:
    bool start(QString* why)
    {
        const QString bin = throwaway::ServerPrograms();
        if (bin.isEmpty()) return fail(why, "no PostgreSQL server programs are installed");
        if (!folder_.isValid() || (port_ = throwaway::FreePort()) == 0)
            return fail(why, "no temporary folder or free port");
        QFile::setPermissions(folder_.path(), QFile::Permissions(0x7777));
        const QString data = folder_.filePath("data");
        if (!run({bin + "/initdb", "-D", data, "-A", "trust", "-U", "kavro", "-E", "UTF8"}, why)) return false;
        if (!makeCertificates(why)) return false;
        started_ = run({bin + "/pg_ctl", "-D", data, "-w", "-l", folder_.filePath("server.log"), "-o",
                        QString("-p %1 -c listen_addresses=127.0.0.1 -k %2 -c ssl=on -c ssl_cert_file=%3 "
                                "-c ssl_key_file=%4")
                            .arg(port_)
                            .arg(folder_.path(), file("server.crt"), file("server.key")),
                        "start"},
                       why);
        pidFile_ = data + "/postmaster.pid";
        stop_ = {bin + "/pg_ctl", "-D", data, "-m", "immediate", "stop"};
        return started_;
    }
    ~ThrowawayCluster()
    {
        QString ignored;
        if (started_) run(stop_, &ignored);
    }
    QString location() const { return QString("postgresql://kavro@127.0.0.1:%1/postgres").arg(port_); }
    // The archive in `database` for `login`, the address's parameters after it.
    QString location(const QString& database, const QString& login, const QString& parameters = {}) const
    {
        return QString("postgresql://%1@127.0.0.1:%2/%3%4").arg(login).arg(port_).arg(database, parameters);
    }
    QString file(const QString& name) const { return folder_.filePath(name); }

    // Runs the statements as the cluster's superuser; the first failure is returned.
    QString sql(const QString& database, const QStringList& statements, QVariant* answer = nullptr) const
    {
        QString failure;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "superuser");
            db.setHostName("127.0.0.1");
            db.setPort(port_);
            db.setUserName("kavro");
            db.setDatabaseName(database);
            if (!db.open()) failure = db.lastError().text();
            QSqlQuery query(db);
            for (const QString& statement : statements)
                if (failure.isEmpty() && !query.exec(statement)) failure = query.lastError().text();
            if (answer && failure.isEmpty() && query.next()) *answer = query.value(0);
        }
        QSqlDatabase::removeDatabase("superuser");
        return failure;
    }

    // Every process of the server stops, as a paused or swapped-out machine does, or goes on.
    void pause() const { signalServer(SIGSTOP); }
    void resume() const { signalServer(SIGCONT); }

private:
    static bool fail(QString* why, const QString& reason)
    {
        *why = reason;
        return false;
    }
    bool run(QStringList command, QString* why)
    {
        if (::geteuid() == 0) command = QStringList{"runuser", "-u", "postgres", "--"} + command;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command.takeFirst(), command);
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        return fail(why, QString::fromLocal8Bit(process.readAll()) + process.errorString());
    }

    // A certificate authority, the server's certificate for 127.0.0.1 signed by it, and another
    // authority that signed nothing; made by the server's user, who must own its key.
    bool makeCertificates(QString* why)
    {
        QFile names(file("names.cnf"));
        if (!names.open(QIODevice::WriteOnly) || names.write("subjectAltName=IP:127.0.0.1\n") < 0)
            return fail(why, "cannot write the certificate's names");
        names.close();
        const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        return run(QStringList{"openssl", "req", "-x509"} + ecKey +
                       QStringList{"-keyout", file("ca.key"), "-out", file("ca.crt"), "-days", "2", "-subj",
                                   "/CN=kavro test authority"},
                   why) &&
               run(QStringList{"openssl", "req", "-x509"} + ecKey +
                       QStringList{"-keyout", file("wrong.key"), "-out", file("wrong.crt"), "-days", "2", "-subj",
                                   "/CN=kavro other authority"},
                   why) &&
               run(QStringList{"openssl", "req"} + ecKey +
                       QStringList{"-keyout", file("server.key"), "-out", file("server.csr"), "-subj", "/CN=127.0.0.1"},
                   why) &&
               run({"openssl", "x509", "-req", "-in", file("server.csr"), "-CA", file("ca.crt"), "-CAkey",
                    file("ca.key"), "-CAcreateserial", "-out", file("server.crt"), "-days", "2", "-extfile",
                    file("names.cnf")},
                   why) &&
               run({"chmod", "600", file("server.key")}, why);
    }

    void signalServer(int signal) const
    {
        QFile pidFile(pidFile_);
        if (!pidFile.open(QIODevice::ReadOnly)) return;
        const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
        if (postmaster <= 0) return;
        ::kill(pid_t(postmaster), signal);
        // Its children: every process whose parent it is (the fourth field of /proc/PID/stat).
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat("/proc/" + pid + "/stat");
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLongLong() == postmaster) ::kill(pid_t(pid.toLongLong()), signal);
        }
    }

    QTemporaryDir folder_{QDir::tempPath() + "/kavro-pg-XXXXXX"};
    QString pidFile_;
    int port_ = 0;
    bool started_ = false;
    QStringList stop_;
};
