#pragma once
// How the archive talks to a PostgreSQL server: every parameter of the address reaches the
// connection as written, and no call waits on the server without end. A connection is bounded by
// connect_timeout, a statement by the server's statement_timeout, a dead network by TCP
// keepalives; a server that stops answering while the network stays up (a paused or swapped-out
// server) by a call bound that shuts the connection's socket when the time is up.

#include "archive/ArchiveLocation.h"

#include <QSqlDatabase>

#include <condition_variable>
#include <mutex>
#include <thread>

// How long one archive call may wait on the server.
constexpr int ServerCallLimitSeconds = 10;

// The connect options of Qt's PostgreSQL driver for the location: the bounds above, then every
// parameter of the address in its place (a parameter given overrides the bound of the same name;
// `options` given are added after the statement time-out).
QString ServerConnectOptions(const ArchiveLocation& location);

// Bounds the calls made on an open server connection while it lives: when the limit passes first,
// the connection's socket is shut, the call waiting on it fails at once, and expired() says why.
// Does nothing for a connection that is not to a PostgreSQL server.
class ServerCallBound {
public:
    explicit ServerCallBound(const QSqlDatabase& db, int limitSeconds = ServerCallLimitSeconds);
    ~ServerCallBound();
    ServerCallBound(const ServerCallBound&) = delete;
    ServerCallBound& operator=(const ServerCallBound&) = delete;

    bool expired() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    bool expired_ = false;
    bool finished_ = false; // the calls are over: a limit passing now shuts nothing
    std::jthread watch_;    // last: stopped and joined before what it uses goes
};
