#include "archive/ServerConnection.h"

#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

namespace {

// A value as the connection string reads it: quoted, its quotes and backslashes escaped.
QString Quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The socket of the driver's connection, asked of the libpq the driver plugin has loaded: the
// programs are not linked to libpq, so a chip command with an SQLite archive never loads it.
int ServerSocket(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver()) return -1;
    const QVariant handle = db.driver()->handle();
    // The driver's name of libpq's connection type, as Qt declares it.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0) return -1;
    void* connection = *static_cast<void* const*>(handle.constData());
    void* libpq = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
    if (!libpq || !connection) return -1;
    using SocketOf = int (*)(const void*);
    const auto socketOf = reinterpret_cast<SocketOf>(::dlsym(libpq, "PQsocket"));
    const int socket = socketOf ? socketOf(connection) : -1;
    ::dlclose(libpq);
    return socket;
}

} // namespace

QString ServerConnectOptions(const ArchiveLocation& location)
{
    const QString limit = QString::number(ServerCallLimitSeconds);
    QList<std::pair<QString, QString>> options{
        {QStringLiteral("connect_timeout"), limit},
        {QStringLiteral("keepalives"), QStringLiteral("1")},
        {QStringLiteral("keepalives_idle"), QStringLiteral("5")},
        {QStringLiteral("keepalives_interval"), QStringLiteral("2")},
        {QStringLiteral("keepalives_count"), QStringLiteral("2")},
        {QStringLiteral("tcp_user_timeout"), QString::number(ServerCallLimitSeconds * 1000)},
        {QStringLiteral("options"), QStringLiteral("-c statement_timeout=%1s").arg(limit)},
    };
    for (const auto& parameter : location.parameters) {
        const auto& [key, value] = parameter;
        auto same = std::find_if(options.begin(), options.end(),
                                 [&parameter](const auto& option) { return option.first == parameter.first; });
        if (same == options.end())
            options.append({key, value});
        else if (key == QLatin1String("options"))
            same->second += QLatin1Char(' ') + value;
        else
            same->second = value;
    }
    QStringList written;
    for (const auto& [key, value] : options) written << key + QLatin1Char('=') + Quoted(value);
    // The driver turns ';' into the spaces between parameters; values never hold one (the address
    // that would give one is refused).
    return written.join(QLatin1Char(';'));
}

ServerCallBound::ServerCallBound(const QSqlDatabase& db, int limitSeconds)
{
    const int socket = ServerSocket(db);
    if (socket < 0) return;
    watch_ = std::jthread([this, socket, limitSeconds](std::stop_token stop) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, stop, std::chrono::seconds(limitSeconds), [] { return false; });
        if (finished_ || stop.stop_requested()) return;
        expired_ = true;
        ::shutdown(socket, SHUT_RDWR);
    });
}

ServerCallBound::~ServerCallBound()
{
    std::lock_guard lock(mutex_);
    finished_ = true;
}

bool ServerCallBound::expired() const
{
    std::lock_guard lock(mutex_);
    return expired_;
}
