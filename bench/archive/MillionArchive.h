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

// Whether the statement ran; its failure said when not.
inline bool Said(const QSqlQuery& query, bool ran)
{
    if (!ran) QTextStream(stderr) << "fill: " << query.lastError().text() << '\n';
    return ran;
}

inline bool Exec(QSqlQuery& query, const QString& text) { return Said(query, query.exec(text)); }

// The texts of a JSON array, for SQL's json_extract.
template <std::size_t N>
QString JsonArray(const std::array<const char*, N>& texts)
{
    QStringList quoted;
    for (const char* text : texts) quoted << QLatin1Char('"') + QString::fromUtf8(text) + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

// SQLite: the rows made by SQLite itself from a counter, as the server makes them below, in one
// transaction; only the images and their hashes are made here. The indexes and triggers the
// program made are set aside for the fill and made again from their own statements over the full
// tables, the search table rebuilt once. The file is written without a rollback journal and without
// waiting for the disk: a fill cut short is of no use anyway. It is given back to WAL at the end.
inline bool FillSqlite(const QString& file, int count)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        QSqlQuery query(db);
        ok = db.open() && Exec(query, QStringLiteral("PRAGMA journal_mode=OFF")) &&
             Exec(query, QStringLiteral("PRAGMA synchronous=OFF")) &&
             Exec(query, QStringLiteral("PRAGMA cache_size=-524288")) &&
             Exec(query, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                        "AND sql IS NOT NULL AND tbl_name IN ('images', 'entries', 'journal')"));
        QStringList drops, statements;
        while (ok && query.next()) {
            drops << QStringLiteral("DROP %1 %2").arg(query.value(0).toString(), query.value(1).toString());
            statements << query.value(2).toString();
        }
        query.finish();
        for (const QString& drop : drops) ok = ok && Exec(query, drop);
        ok = ok && db.transaction() &&
             query.prepare(QStringLiteral("INSERT INTO images (rowid, sha256, bytes) VALUES (?, ?, ?)"));
        for (int k = 0; ok && k <= (count - 1) / 10; ++k) {
            const QByteArray bytes = Image(k);
            query.addBindValue(k);
            query.addBindValue(ChipArchive::Sha256(bytes));
            query.addBindValue(bytes);
            ok = Said(query, query.exec());
        }
        // Entry i: one minute after entry i - 1, image i / 10, type and street by i.
        ok = ok && query.prepare(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                       "INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note) "
                       "SELECT strftime('%Y-%m-%dT%H:%M:%fZ', '2020-01-01 08:00', '+' || i || ' minutes'), '24C16', "
                       "json_extract(?, '$[' || (i % 6) || ']'), 'read', '', 'none', '1', "
                       "(SELECT sha256 FROM images WHERE rowid = i / 10), "
                       "json_extract(?, '$[' || (i % 100 / 10) || ']') || json_extract(?, '$[' || (i % 10) || ']') || "
                       "', д. ' || (1 + i / 100 % 97) || ', подъезд ' || (1 + i % 7) FROM n"));
        if (ok) {
            query.addBindValue(count);
            for (const QString& value : {JsonArray(Types), JsonArray(StreetStems), JsonArray(StreetKinds)})
                query.addBindValue(value);
            ok = Said(query, query.exec());
        }
        query.finish();
        ok = ok &&
             Exec(query, QStringLiteral("INSERT INTO journal (time, operation, chip, type, result, sha256) "
                                        "SELECT time, 'read', chip, type, 'done', sha256 FROM entries")) &&
             db.commit();
        for (const QString& statement : statements) ok = ok && Exec(query, statement);
        ok = ok && Exec(query, QStringLiteral("INSERT INTO entry_search (entry_search) VALUES ('rebuild')")) &&
             Exec(query, QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// PostgreSQL: the same rows made by the server itself (the images differ in their bytes only), each
// with the identifier a server's rows must have; then vacuumed, as the server's autovacuum soon does
// after a load, so that the bench does not measure the first reading of fresh rows.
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
                            "INSERT INTO entries (uuid, time, chip, type, source, file, \"check\", version, sha256, "
                            "note) SELECT gen_random_uuid()::text, to_char(timestamp '2020-01-01 08:00' + i * interval "
                            "'1 minute', "
                            "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), '24C16', (ARRAY[%3])[i % %4 + 1], 'read', '', "
                            "'none', '1', encode(sha256(%7), 'hex'), "
                            "(ARRAY[%5])[i % 100 / 10 + 1] || (ARRAY[%6])[i % 10 + 1] || ', д. ' || (1 + i / 100 % 97) "
                            "|| ', подъезд ' || (1 + i % 7) FROM generate_series(0, %2 - 1) i")
                            .arg(n, types.join(','), QString::number(types.size()), stems.join(','), kinds.join(','),
                                 image(QStringLiteral("i / 10")))) &&
            Exec(query, QStringLiteral("INSERT INTO journal (uuid, time, operation, chip, type, result, sha256) "
                                       "SELECT gen_random_uuid()::text, time, 'read', chip, type, 'done', sha256 "
                                       "FROM entries")) &&
            db.commit() && Exec(query, QStringLiteral("VACUUM ANALYZE"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

} // namespace million
