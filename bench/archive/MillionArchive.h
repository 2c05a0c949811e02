#pragma once
// An archive of a service company after years of work, written straight into the archive's own
// schema (made by ChipArchive) in one transaction per database: `count` entries one minute apart,
// a new 2 KiB image every tenth entry, notes naming one of a hundred streets, a house and an
// entrance, every controller type, and a journal row per entry.

#include "archive/ArchiveTime.h"
#include "archive/ChipArchive.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>

#include <array>

namespace million {

constexpr std::array<const char*, 10> StreetStems{"Лесн",  "Садов", "Берёзов", "Школьн", "Заводск",
                                                  "Полев", "Речн",  "Озёрн",   "Нагорн", "Солнечн"};
constexpr std::array<const char*, 10> StreetKinds{"ая ул.",   "ый пер.", "ый пр.",  "ая наб.",  "ый бульв.",
                                                  "ое шоссе", "ая пл.",  "ый туп.", "ая аллея", "ый проезд"};
constexpr std::array<const char*, 6> Types{"T150", "PKU-511", "PKU-512S", "PKU-630", "G300", "LMR 700"};

inline QString Note(int i)
{
    const int street = i % 100;
    return QStringLiteral("%1%2, д. %3, подъезд %4")
        .arg(QString::fromUtf8(StreetStems[std::size_t(street / 10)]),
             QString::fromUtf8(StreetKinds[std::size_t(street % 10)]))
        .arg(1 + i / 100 % 97)
        .arg(1 + i % 7);
}

inline QByteArray Image(int number)
{
    QByteArray image(2048, '\xFF');
    for (int at = 0; at < 4; ++at) image[at] = char(number >> (8 * (3 - at)));
    return image;
}

inline bool Exec(QSqlQuery& query, const QString& text)
{
    if (query.exec(text)) return true;
    QTextStream(stderr) << "fill: " << query.lastError().text() << '\n';
    return false;
}

// SQLite: prepared rows in one transaction.
inline bool FillSqlite(const QString& file, int count)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        ok = db.open() && db.transaction();
        QSqlQuery image(db), entry(db), journal(db);
        ok = ok && image.prepare(QStringLiteral("INSERT INTO images (sha256, bytes) VALUES (?, ?)")) &&
             entry.prepare(QStringLiteral("INSERT INTO entries (time, chip, type, source, file, \"check\", version, "
                                          "sha256, note) VALUES (?, '24C16', ?, 'read', '', 'none', '1', ?, ?)")) &&
             journal.prepare(QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256) "
                                            "VALUES (?, 'read', '24C16', ?, 'done', ?)"));
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
        QString sha;
        for (int i = 0; ok && i < count; ++i) {
            if (i % 10 == 0) {
                const QByteArray bytes = Image(i / 10);
                sha = ChipArchive::Sha256(bytes);
                image.addBindValue(sha);
                image.addBindValue(bytes);
                ok = image.exec();
            }
            const QString time = ArchiveTimeText(start.addSecs(60LL * i));
            const QString type = QString::fromLatin1(Types[std::size_t(i % int(Types.size()))]);
            entry.addBindValue(time);
            entry.addBindValue(type);
            entry.addBindValue(sha);
            entry.addBindValue(Note(i));
            journal.addBindValue(time);
            journal.addBindValue(type);
            journal.addBindValue(sha);
            ok = ok && entry.exec() && journal.exec();
        }
        if (!ok) QTextStream(stderr) << "fill: " << entry.lastError().text() << image.lastError().text() << '\n';
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// PostgreSQL: the same rows made by the server itself (the images differ in their bytes only).
inline bool FillPostgresql(const ArchiveLocation& where, int count)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fill"));
        db.setHostName(where.host);
        db.setPort(where.port);
        db.setUserName(where.user);
        db.setDatabaseName(where.database);
        QStringList stems, kinds, types;
        for (const char* stem : StreetStems) stems << QLatin1Char('\'') + QString::fromUtf8(stem) + QLatin1Char('\'');
        for (const char* kind : StreetKinds) kinds << QLatin1Char('\'') + QString::fromUtf8(kind) + QLatin1Char('\'');
        for (const char* type : Types) types << QLatin1Char('\'') + QString::fromLatin1(type) + QLatin1Char('\'');
        const QString n = QString::number(count);
        // A 2 KiB image per ten entries: its number, the rest 0xFF.
        const auto image = [](const QString& number) {
            return QStringLiteral("(decode(lpad(to_hex(%1), 8, '0'), 'hex') || decode(repeat('ff', 2044), 'hex'))")
                .arg(number);
        };
        ok = db.open() && db.transaction();
        QSqlQuery query(db);
        ok =
            ok &&
            Exec(query, QStringLiteral("INSERT INTO images (sha256, bytes) SELECT encode(sha256(b), 'hex'), b FROM "
                                       "(SELECT %1 AS b FROM generate_series(0, (%2 - 1) / 10) k) s")
                            .arg(image(QStringLiteral("k")), n)) &&
            Exec(query, QStringLiteral(
                            "INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note) "
                            "SELECT to_char(timestamp '2020-01-01 08:00' + i * interval '1 minute', "
                            "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), '24C16', (ARRAY[%3])[i % %4 + 1], 'read', '', "
                            "'none', '1', encode(sha256(%7), 'hex'), "
                            "(ARRAY[%5])[i % 100 / 10 + 1] || (ARRAY[%6])[i % 10 + 1] || ', д. ' || (1 + i / 100 % 97) "
                            "|| ', подъезд ' || (1 + i % 7) FROM generate_series(0, %2 - 1) i")
                            .arg(n, types.join(','), QString::number(types.size()), stems.join(','), kinds.join(','),
                                 image(QStringLiteral("i / 10")))) &&
            Exec(query, QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256) "
                                       "SELECT time, 'read', chip, type, 'done', sha256 FROM entries")) &&
            db.commit() && Exec(query, QStringLiteral("ANALYZE"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

} // namespace million
