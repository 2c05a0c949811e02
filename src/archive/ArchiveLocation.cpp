#include "archive/ArchiveLocation.h"

#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString PasswordParameter = QStringLiteral("password");

// The text with everything from the first ':' after the user name to the last '@' hidden: when
// the address does not read, no one can say where its password ends, so the most is hidden.
QString WithoutPassword(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1String("://")) + 3;
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at < start) return text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at) return text;
    return text.left(colon + 1) + QStringLiteral("***") + text.mid(at);
}

// Whether the address reads one way only. A second '@' before the host (one in a password not
// written as %40) once made the rest of the address read as a path, and the password went to
// localhost; a ';' in a parameter cannot reach the connection as written.
bool ReadsOneWayOnly(const QString& text, const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    const qsizetype start = text.indexOf(QLatin1String("://")) + 3;
    qsizetype end = text.indexOf(QLatin1Char('/'), start);
    if (end < 0) end = text.size();
    const QString authority = text.mid(start, end - start);
    if (authority.count(QLatin1Char('@')) > 1 || authority.contains(QLatin1Char('?'))) return false;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        if (key.isEmpty() || value.contains(QLatin1Char(';')) || key.contains(QLatin1Char(';'))) return false;
    return true;
}

} // namespace

QString ArchiveLocation::displayName() const
{
    if (kind == Kind::SQLite) return sqliteFile;
    if (unreadable) return unreadAddress;
    QString name = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    QStringList shown;
    for (const auto& [key, value] : parameters) shown << key + QLatin1Char('=') + value;
    if (!shown.isEmpty()) name += QLatin1Char('?') + shown.join(QLatin1Char('&'));
    return name;
}

QString ArchiveDataFolder()
{
    // The generic folder, not the application's: the window and kavro-cli share one archive.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kavro");
}

QString LocalArchiveFile() { return ArchiveDataFolder() + QStringLiteral("/archive.sqlite"); }

ArchiveLocation ParseArchiveLocation(const QString& text)
{
    ArchiveLocation location;
    if (text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"))) {
        location.kind = ArchiveLocation::Kind::PostgreSQL;
        const QUrl url(text, QUrl::StrictMode);
        if (!ReadsOneWayOnly(text, url)) {
            location.unreadable = true;
            location.unreadAddress = WithoutPassword(text);
            return location;
        }
        location.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        location.port = url.port(5432);
        location.user = url.userName();
        location.password = url.password();
        location.database = url.path().mid(1);
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (key == PasswordParameter)
                location.password = value;
            else
                location.parameters.append({key, value});
        }
        return location;
    }
    location.sqliteFile = text.isEmpty() ? LocalArchiveFile() : text;
    return location;
}

ArchiveLocation ArchiveLocationFromEnvironment() { return ParseArchiveLocation(qEnvironmentVariable("KAVRO_ARCHIVE")); }

std::optional<ArchiveLocation> SyncServerFromEnvironment()
{
    const QString text = qEnvironmentVariable("KAVRO_SYNC");
    if (text.isEmpty()) return std::nullopt;
    return ParseArchiveLocation(text);
}
