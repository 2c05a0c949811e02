#pragma once
// Where the chip archive lives: an SQLite file (by default archive.sqlite in the user's data
// folder) or a PostgreSQL server shared by a service company. KAVRO_ARCHIVE chooses: a file path
// names an SQLite file, postgresql://user:pass@host:port/db?sslmode=verify-full&… names a server,
// every parameter after the '?' going to the connection as written. KAVRO_SYNC names, the same
// way, a server the local archive syncs with while every operation uses the local archive.

#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct ArchiveLocation {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString sqliteFile; // Kind::SQLite
    QString host;       // Kind::PostgreSQL
    int port = 5432;
    QString user;
    QString password;
    QString database;
    // The connection parameters after the '?' (sslmode, sslrootcert, connect_timeout…), in order.
    QList<std::pair<QString, QString>> parameters;
    // A server address that does not read as one: it is never connected to. `unreadAddress` is
    // the text as given with whatever may be the password hidden.
    bool unreadable = false;
    QString unreadAddress;

    // How messages name the archive: the file, or the server without its password.
    QString displayName() const;
};

// The user's data folder of the programs (XDG_DATA_HOME/kavro); the archive and its fallback
// files live there.
QString ArchiveDataFolder();

// The local archive: archive.sqlite in the data folder, the default.
QString LocalArchiveFile();

// The location KAVRO_ARCHIVE gives, or the default file.
ArchiveLocation ArchiveLocationFromEnvironment();

// The server KAVRO_SYNC names, written as KAVRO_ARCHIVE writes one, that the local archive syncs
// with; nothing when it is not set.
std::optional<ArchiveLocation> SyncServerFromEnvironment();

// Reads a location as KAVRO_ARCHIVE writes it; empty text gives the default file.
ArchiveLocation ParseArchiveLocation(const QString& text);
