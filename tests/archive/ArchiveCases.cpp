#include "ArchiveCases.h"

#include "archive/ArchiveFallback.h"
#include "archive/ArchiveTime.h"
#include "archive/ArchiveUuid.h"
#include "archive/RareTrigrams.h"
#include "archive/SavedFileSites.h"
#include "archive/SiteGuard.h"
#include "codecs/CodecTables.h"
#include "documents/PageTerms.h"
#include "model/TableSpecs.h"
#include "programmer/Chips.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

void WithOwnConnection(const QString& location, const std::function<void(QSqlDatabase&)>& use)
{
    // What is stored, not what the class says: a connection of its own.
    const ArchiveLocation where = ParseArchiveLocation(location);
    const bool sqlite = where.kind == ArchiveLocation::Kind::SQLite;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", "own");
        if (sqlite)
            db.setDatabaseName(where.sqliteFile);
        else {
            db.setHostName(where.host);
            db.setPort(where.port);
            db.setUserName(where.user);
            db.setDatabaseName(where.database);
        }
        if (db.open()) use(db);
    }
    QSqlDatabase::removeDatabase("own");
}

bool FlipBitOfStoredImage(const QString& location, const QString& sha256)
{
    bool flipped = false;
    WithOwnConnection(location, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.prepare("SELECT bytes FROM images WHERE sha256 = ?")) return;
        query.addBindValue(sha256);
        if (!query.exec() || !query.next()) return;
        QByteArray bytes = query.value(0).toByteArray();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        query.finish();
        flipped = query.prepare("UPDATE images SET bytes = ? WHERE sha256 = ?");
        query.addBindValue(bytes);
        query.addBindValue(sha256);
        flipped = flipped && query.exec() && query.numRowsAffected() == 1;
    });
    return flipped;
}

namespace {

ArchiveEntry SampleEntry(const QString& note = {}, const QString& type = QStringLiteral("PKU-512S"))
{
    ArchiveEntry entry;
    entry.chip = QStringLiteral("24C64");
    entry.type = type;
    entry.source = ArchiveSource::BeforeWrite;
    entry.file = QStringLiteral("/home/tech/Лесная 5.kvr");
    entry.check = ArchiveCheck::Matched;
    entry.note = note;
    return entry;
}

// Runs the statements through a connection of its own: what is stored, not what the class says.
// The first value of the last statement's first row, -1 when there is none.
int RunSql(const QString& location, const QStringList& statements)
{
    int count = -1;
    WithOwnConnection(location, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        for (const QString& statement : statements) count = query.exec(statement) && query.next() ? 0 : -1;
        if (count == 0) count = query.value(0).toInt();
    });
    return count;
}

// The entries the archive's search index finds, newest first, asked through a connection of its
// own: a listing reads a long archive's newest rows itself and only the older ones by the index.
// With `noteParts` the index is asked for those parts of the note text, and each row it gives is
// checked against the whole filter, as a listing does, the rows read as `order` says.
QList<qint64> IndexedSearch(const QString& location, const ArchiveFilter& filter, const QStringList& noteParts = {},
                            PartsOrder order = PartsOrder::IndexFirst)
{
    QList<qint64> found{-1};
    const ListingSql listing =
        EntryListingSql(ParseArchiveLocation(location).kind, "id, note, type", filter, {}, noteParts, order);
    WithOwnConnection(location, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.prepare(listing.text)) return;
        for (const QVariant& value : listing.values) query.addBindValue(value);
        if (query.exec()) found.clear();
        while (query.next())
            if (FilterFinds(filter, query.value(1).toString(), query.value(2).toString(), {}))
                found << query.value(0).toLongLong();
    });
    return found;
}

int CountImages(const QString& location) { return RunSql(location, {"SELECT COUNT(*) FROM images"}); }

// The chip a type's documents are written into, with the layout they are written in.
struct WrittenChip {
    ChipKind chip;
    const Layout* layout;
};

std::optional<WrittenChip> WrittenChipOf(TDeviceType type)
{
    for (const ChipKind chip : {ChipKind::C24C16, ChipKind::C24C64, ChipKind::DS1996}) {
        const WriteEncoding encoding = WriteEncodingFor(chip, type);
        if (encoding.step == WriteStep::Encode && ReadDecodingFor(chip, type))
            return WrittenChip{chip, encoding.layout};
    }
    return std::nullopt;
}

// The image of a building's controller of `type`: `count` keys of building `building` in the key
// cells of its page's first table, from key `first` on.
QByteArray BuildingImage(TDeviceType type, const WrittenChip& written, int building, int count, int first = 0)
{
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    const TableSpec& spec = TableSpecOf(PageTables(type).front().table);
    int placed = 0;
    for (int row = 1; row <= spec.rows && placed < first + count; ++row)
        for (int column = 1; column < spec.columns && placed < first + count; ++column)
            if (const auto slot = SlotOfCell(spec, {column, row})) {
                if (placed >= first)
                    KeyOfSlot(*store, spec, *slot).bytes = {std::uint8_t(building), std::uint8_t(placed >> 8),
                                                            std::uint8_t(placed), 0xFF};
                ++placed;
            }
    return written.layout->encode(*store);
}

} // namespace

int RunArchiveWriter(int argc, char* argv[])
{
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    const QString name = argc > 3 ? QString::fromUtf8(argv[3]) : QString();
    ChipArchive archive(ArchiveLocationFromEnvironment());
    for (int i = 0; i < count; ++i) {
        ArchiveEntry entry = SampleEntry(QStringLiteral("%1 %2").arg(name).arg(i));
        if (!archive.Add(entry, Pattern(2048, i)).ok()) return 1;
    }
    return 0;
}

void ArchiveCases::initTestCase() { qputenv("XDG_DATA_HOME", data_.path().toUtf8()); }

void ArchiveCases::init()
{
    // Every case starts from an empty archive: emptied by hand, as the archive itself only marks
    // what it deletes.
    ChipArchive archive(ParseArchiveLocation(location_));
    QVERIFY2(archive.List(), qPrintable(archive.lastFailure()));
    RunSql(location_, {"DELETE FROM journal", "DELETE FROM entries", "DELETE FROM images", "DELETE FROM site_revisions",
                       "DELETE FROM sites"});
    QCOMPARE(CountImages(location_), 0);
}

void ArchiveCases::anEntryKeepsEveryFieldAndItsImageByteForByte()
{
    qputenv("KAVRO_TECHNICIAN", "Иван Петров");
    ChipArchive archive(ParseArchiveLocation(location_));
    qunsetenv("KAVRO_TECHNICIAN");
    ArchiveEntry entry = SampleEntry(QStringLiteral("ул. Лесная, 5, подъезд 2"));
    entry.time = QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30, 250), Qt::UTC);
    // Every byte value, a zero byte first, survives the database.
    QByteArray image(8192, '\0');
    for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7);
    const ArchiveResult added = archive.Add(entry, image);
    QVERIFY2(added.ok(), qPrintable(added.failure));
    QVERIFY(added.id > 0);

    ChipArchive other(ParseArchiveLocation(location_));
    const auto kept = other.Entry(added.id);
    QVERIFY2(kept, qPrintable(other.lastFailure()));
    QCOMPARE(kept->time, entry.time);
    QCOMPARE(kept->chip, entry.chip);
    QCOMPARE(kept->type, entry.type);
    QCOMPARE(kept->source, entry.source);
    QCOMPARE(kept->file, entry.file);
    QCOMPARE(kept->check, entry.check);
    QCOMPARE(kept->version, QStringLiteral(KAVRO_VERSION));
    QCOMPARE(kept->note, entry.note);
    // Who made it: the database's login (the system user for a file), the technician as configured,
    // the machine by its host name when not configured.
    QVERIFY(!kept->login.isEmpty());
    QCOMPARE(kept->technician, QStringLiteral("Иван Петров"));
    QCOMPARE(kept->machine, QSysInfo::machineHostName());
    QCOMPARE(kept->sha256, QString(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(other.Image(kept->sha256), std::optional<QByteArray>(image));
    QVERIFY(!other.Entry(added.id + 1000));
    QVERIFY(other.lastFailure().contains(other.location().displayName()));
}

void ArchiveCases::anImageIsStoredOnceAndADeleteIsAMarkTakenBack()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    const ArchiveResult first = archive.Add(SampleEntry(), Pattern(2048));
    const ArchiveResult second = archive.Add(SampleEntry(), Pattern(2048));
    const ArchiveResult third = archive.Add(SampleEntry(), Pattern(2048, 5));
    QVERIFY(first.ok() && second.ok() && third.ok());
    QVERIFY(first.id != second.id);
    QCOMPARE(CountImages(location_), 2);

    // A deleted entry is neither listed nor given; its image stays.
    QVERIFY(archive.Delete(first.id).ok());
    QVERIFY(archive.Delete(second.id).ok());
    QCOMPARE(archive.List()->size(), 1);
    QVERIFY(!archive.Entry(first.id));
    QCOMPARE(CountImages(location_), 2);
    // A deleted entry stays deleted; deleting it again says there is no such entry.
    const ArchiveResult again = archive.Delete(first.id);
    QVERIFY(!again.ok() && again.noSuchEntry);

    QVERIFY(archive.Undelete(first.id).ok());
    QCOMPARE(archive.List()->size(), 2);
    QCOMPARE(archive.Image(archive.Entry(first.id)->sha256), std::optional<QByteArray>(Pattern(2048)));
    const ArchiveResult notDeleted = archive.Undelete(first.id);
    QVERIFY(!notDeleted.ok() && notDeleted.noSuchEntry);
}

void ArchiveCases::theListIsNewestFirstAndSearchesNotesAndTypes()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    ArchiveEntry old = SampleEntry(QStringLiteral("ЛЕСНАЯ 5"), QStringLiteral("G300"));
    old.time = start;
    ArchiveEntry newer = SampleEntry(QStringLiteral("Садовая 12"));
    newer.time = start.addSecs(60);
    ArchiveEntry newest = SampleEntry(QStringLiteral("лесная 7"));
    newest.time = start.addSecs(120);
    const qint64 oldId = archive.Add(old, Pattern(16, 1)).id;
    const qint64 newestId = archive.Add(newest, Pattern(16, 3)).id;
    const qint64 newerId = archive.Add(newer, Pattern(16, 2)).id;

    const auto all = archive.List();
    QVERIFY(all);
    QCOMPARE(all->size(), 3);
    QCOMPARE(all->at(0).id, newestId);
    QCOMPARE(all->at(1).id, newerId);
    QCOMPARE(all->at(2).id, oldId);

    // Cyrillic notes are searched without regard to letter case.
    const auto forest = archive.List({QStringLiteral("Лесная"), {}});
    QVERIFY(forest);
    QCOMPARE(forest->size(), 2);
    const auto g300 = archive.List({QStringLiteral("лесная"), QStringLiteral("g300")});
    QVERIFY(g300);
    QCOMPARE(g300->size(), 1);
    QCOMPARE(g300->at(0).id, oldId);
    // Wildcard characters of SQL are plain text.
    QCOMPARE(archive.List({QStringLiteral("%"), {}})->size(), 0);
}

void ArchiveCases::aListIsReadAPageAtATimeAndTheSearchFollowsEveryChange()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    // Seven entries, three of them of one and the same time: a page ends between those.
    const QDateTime start(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC);
    QList<qint64> newestFirst;
    for (int i = 0; i < 7; ++i) {
        ArchiveEntry entry = SampleEntry(QStringLiteral("Озёрная %1").arg(i));
        entry.time = start.addSecs(60 * qMin(i, 4));
        newestFirst.prepend(archive.Add(entry, Pattern(32, i)).id);
    }
    const auto ids = [this, &archive](const ArchiveFilter& filter, const ListingRange& range) {
        QList<qint64> listed;
        const bool ok = archive.EachEntry(filter, range, [&listed](const ArchiveEntry& entry) {
            listed << entry.id;
            return true;
        });
        // The index finds what reading the rows finds, asked for the whole text or for its rarest parts.
        if (ok && !range.since.isValid() && !range.after && range.limit == 0) {
            RareTrigrams parts(filter.noteText);
            for (const ArchiveEntry& entry : archive.List().value_or(QList<ArchiveEntry>{})) parts.count(entry.note);
            // Compared element by element: Qt's own comparison of two empty lists hands memcmp a null pointer.
            for (const QStringList& noteParts : {QStringList{}, parts.rarest()})
                for (const PartsOrder order : {PartsOrder::IndexFirst, PartsOrder::TimeFirst})
                    if (!std::ranges::equal(IndexedSearch(location_, filter, noteParts, order), listed))
                        return QList<qint64>{-2};
        }
        return ok ? listed : QList<qint64>{-1};
    };
    QList<qint64> paged;
    ListingRange range;
    range.limit = 2;
    for (QList<qint64> page = ids({}, range); !page.isEmpty(); page = ids({}, range)) {
        QVERIFY(page.size() <= 2);
        paged << page;
        const ArchiveEntry last = *archive.Entry(page.last());
        range.after = ListingKey{last.time, last.id};
    }
    QCOMPARE(paged, newestFirst);
    QCOMPARE(ids({}, {start.addSecs(240), {}, 0}), newestFirst.mid(0, 3));

    // Searched in a text of any length, in either letter case, every character literal.
    QCOMPARE(ids({QStringLiteral("оЗ"), {}}, {}).size(), 7);
    QCOMPARE(ids({QStringLiteral("ОЗЁРНАЯ 3"), {}}, {}), QList<qint64>{newestFirst[3]});
    QCOMPARE(ids({QStringLiteral("я 3"), {}}, {}), QList<qint64>{newestFirst[3]});
    QCOMPARE(ids({QStringLiteral("512"), {}}, {}), QList<qint64>{});
    QCOMPARE(ids({{}, QStringLiteral("u-5")}, {}).size(), 7);
    for (const char* literal : {"\"", "_", "a*", "NOT", "\\%"})
        QCOMPARE(ids({QString::fromLatin1(literal), {}}, {}), QList<qint64>{});
    const qint64 quoted = newestFirst[6];
    QVERIFY(archive.Note(quoted, QStringLiteral("\"Лесная\" OR 1_2*")).ok());
    QCOMPARE(ids({QStringLiteral("\"лесная\" or 1_2*"), {}}, {}), QList<qint64>{quoted});
    QCOMPARE(ids({QStringLiteral("_"), {}}, {}), QList<qint64>{quoted});

    // A new note is found and the old one no longer; a deleted entry is found no more.
    QVERIFY(archive.Note(newestFirst[3], QStringLiteral("Садовая 12")).ok());
    QCOMPARE(ids({QStringLiteral("садовая"), {}}, {}), QList<qint64>{newestFirst[3]});
    QCOMPARE(ids({QStringLiteral("озёрная 3"), {}}, {}), QList<qint64>{});
    QVERIFY(archive.Delete(newestFirst[3]).ok());
    QCOMPARE(ids({QStringLiteral("садовая"), {}}, {}), QList<qint64>{});
    QCOMPARE(ids({QStringLiteral("оз"), {}}, {}).size(), 5);
}

void ArchiveCases::aSearchOfOlderEntriesFindsTheWholeTextThroughItsCommonParts()
{
    // More entries than a listing reads itself before it turns to the search's index, and than it
    // then reads in time order before it reads the index's own list, every three-letter part of the
    // text searched common in their notes, the text itself in a few: only the entries holding the
    // whole text, in either letter case, are listed, newest first, those of one and the same time
    // around where one way of reading ends and the next begins included.
    ChipArchive archive(ParseArchiveLocation(location_));
    QList<qint64> wanted;
    for (const char* note : {"ул. Лесная, Д. 5, ПОДЪЕЗД 3", "д. 5, подъезд 3"}) {
        ArchiveEntry entry = SampleEntry(QString::fromUtf8(note));
        entry.time = QDateTime(QDate(2023, 1, 1), QTime(9, 0), Qt::UTC);
        wanted.prepend(archive.Add(entry, Pattern(64)).id);
    }
    constexpr int Others = 60000;
    // Found while the newest rows are read, in the rows then read in time order, around where those
    // end for a page of nine (4,000 rows read first, then 20,000: the last is 36002), and beyond.
    const QStringList alsoWantedText{"60000", "45000", "36004", "36003", "36002", "36001", "36000", "35999", "20000"};
    const QString others =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO entries (time, chip, type, source, file, \"check\", version, sha256, note, login, technician, "
            "machine, uuid) SELECT '2024-01-01T00:00:00.000Z', chip, type, source, file, \"check\", version, sha256, "
            "CASE WHEN i IN (%2) THEN 'Д. 5, ПОДЪЕЗД 3' WHEN i % 2 = 0 THEN 'д. 5, подъезд ' || (4 + i % 5) "
            "ELSE 'д. ' || (10 + i % 80) || ', подъезд 3' END, "
            "login, technician, machine, '00000000-0000-4000-8000-' || (100000000000 + i) "
            "FROM n, (SELECT * FROM entries ORDER BY id LIMIT 1) e")
            .arg(Others)
            .arg(alsoWantedText.join(QLatin1Char(',')));
    QCOMPARE(RunSql(location_, {others, "SELECT COUNT(*) FROM entries"}), Others + 2);
    // Of one time: the greater id first.
    QList<qint64> othersWanted;
    for (const QString& i : alsoWantedText)
        othersWanted << RunSql(location_, {"SELECT id FROM entries WHERE uuid = '00000000-0000-4000-8000-" +
                                           QString::number(100000000000 + i.toLongLong()) + "'"});
    std::ranges::sort(othersWanted, std::greater<>());
    wanted = othersWanted + wanted;
    ArchiveEntry newest = SampleEntry(QStringLiteral("д. 5, подъезд 3, кв. 12"));
    newest.time = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    wanted.prepend(archive.Add(newest, Pattern(64)).id);

    const auto ids = [&archive](int limit) {
        QList<qint64> listed;
        const bool ok = archive.EachEntry({QStringLiteral("Д. 5, подъезд 3"), {}}, {{}, {}, limit},
                                          [&listed](const ArchiveEntry& entry) {
                                              listed << entry.id;
                                              return true;
                                          });
        return ok ? listed : QList<qint64>{-1};
    };
    QCOMPARE(ids(0), wanted);
    // A page promised by the rows found first is looked for in the next rows in time order first.
    for (const int limit : {2, 5, 6, 9}) QCOMPARE(ids(limit), wanted.mid(0, limit));
}

void ArchiveCases::onlyTheNoteOfAnEntryChanges()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    const ArchiveResult added = archive.Add(SampleEntry(), Pattern(512));
    const auto before = archive.Entry(added.id);
    QVERIFY(archive.Note(added.id, QStringLiteral("пр. Мира, 3")).ok());
    const auto after = archive.Entry(added.id);
    QVERIFY(before && after);
    QCOMPARE(after->note, QStringLiteral("пр. Мира, 3"));
    QCOMPARE(after->sha256, before->sha256);
    QCOMPARE(after->time, before->time);
    QCOMPARE(archive.Image(after->sha256), std::optional<QByteArray>(Pattern(512)));
    QVERIFY(!archive.Note(added.id + 1000, QStringLiteral("x")).ok());
}

void ArchiveCases::theJournalKeepsEveryOperation()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    const auto before = archive.JournalEntries();
    QVERIFY(before);
    QVERIFY(archive.Journal({0, {}, "read", "24C16", "PKU-512S", "done", ChipArchive::Sha256(Pattern(4))}).ok());
    QVERIFY(archive.Journal({0, {}, "write", "24C16", {}, "failed", {}}).ok());
    const auto rows = archive.JournalEntries();
    QVERIFY(rows);
    QCOMPARE(rows->size(), before->size() + 2);
    QCOMPARE(rows->at(0).operation, QStringLiteral("write"));
    QCOMPARE(rows->at(0).result, QStringLiteral("failed"));
    QCOMPARE(rows->at(1).operation, QStringLiteral("read"));
    QCOMPARE(rows->at(1).type, QStringLiteral("PKU-512S"));
    QCOMPARE(rows->at(1).sha256, ChipArchive::Sha256(Pattern(4)));

    // A read's row is committed with the image it read.
    const ArchiveResult added =
        archive.Add(SampleEntry(QStringLiteral("read")), Pattern(8),
                    JournalEntry{0, {}, "read", "24C64", {}, "done", ChipArchive::Sha256(Pattern(8))});
    QVERIFY(added.ok());
    const auto withRead = archive.JournalEntries();
    QVERIFY(withRead);
    QCOMPARE(withRead->size(), before->size() + 3);
    QCOMPARE(withRead->at(0).chip, QStringLiteral("24C64"));
    QCOMPARE(withRead->at(0).sha256, archive.Entry(added.id)->sha256);
}

void ArchiveCases::aDamagedImageIsNeverGivenOutAndTheCheckNamesItsEntries()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    const qint64 whole = archive.Add(SampleEntry(), Pattern(2048, 2)).id;
    const ArchiveResult first = archive.Add(SampleEntry(), Pattern(2048, 1));
    const ArchiveResult second = archive.Add(SampleEntry(), Pattern(2048, 1));
    QVERIFY(whole > 0 && first.ok() && second.ok());
    QCOMPARE(archive.DamagedEntries().value_or(QList<ArchiveEntry>{{}}).size(), 0);

    // One bit of a stored image flipped; the database itself still reads fine. Its hash sorts after
    // the whole image's, so a check reading one image at a time finds it in its second batch.
    QVERIFY(FlipBitOfStoredImage(location_, ChipArchive::Sha256(Pattern(2048, 1))));
    const auto entry = archive.Entry(first.id);
    QVERIFY(entry);
    QVERIFY(!archive.Image(*entry));
    QVERIFY2(archive.lastFailure().contains(QString("entry %1 ").arg(first.id)) &&
                 archive.lastFailure().contains("damaged") &&
                 archive.lastFailure().contains(archive.location().displayName()),
             qPrintable(archive.lastFailure()));
    QVERIFY(!archive.Image(entry->sha256));
    QCOMPARE(archive.Image(*archive.Entry(whole)), std::optional<QByteArray>(Pattern(2048, 2)));

    // Both entries sharing the image are named, newest first, and only they; the same when the
    // check reads one image and one entry per statement, as it reads a large archive in batches.
    for (const ArchiveCheckBatches batches : {ArchiveCheckBatches{}, ArchiveCheckBatches{1, 1}}) {
        const auto damaged = archive.DamagedEntries(batches);
        QVERIFY2(damaged, qPrintable(archive.lastFailure()));
        QCOMPARE(damaged->size(), 2);
        QCOMPARE(damaged->at(0).id, second.id);
        QCOMPARE(damaged->at(1).id, first.id);
    }
}

void ArchiveCases::aFallbackRecordIsTakenInWholeAtTheNextOpen()
{
    ArchiveEntry kept = SampleEntry(QStringLiteral("ул. Лесная, 5"));
    kept.time = QDateTime(QDate(2025, 3, 14), QTime(10, 42, 7, 42), Qt::UTC);
    kept.version = QStringLiteral("0.0.9");
    kept.sha256 = ChipArchive::Sha256(Pattern(2048, 7));
    const JournalEntry read{0, kept.time, "read", "24C64", "PKU-512S", "done", kept.sha256};
    QVERIFY(KeepAsFallback(kept, Pattern(2048, 7), read).ok());

    ChipArchive archive(ParseArchiveLocation(location_));
    const auto entries = archive.List();
    QVERIFY2(entries, qPrintable(archive.lastFailure()));
    QCOMPARE(entries->size(), 1);
    const ArchiveEntry& taken = entries->first();
    for (const auto& [got, wanted] :
         {std::pair{taken.chip, kept.chip}, std::pair{taken.type, kept.type}, std::pair{taken.source, kept.source},
          std::pair{taken.file, kept.file}, std::pair{taken.check, kept.check}, std::pair{taken.version, kept.version},
          std::pair{taken.note, kept.note}})
        QCOMPARE(got, wanted);
    QCOMPARE(taken.time, kept.time);
    QCOMPARE(archive.Image(taken), std::optional<QByteArray>(Pattern(2048, 7)));
    const auto journal = archive.JournalEntries();
    QVERIFY(journal);
    QVERIFY(std::any_of(journal->begin(), journal->end(), [&](const JournalEntry& row) {
        return row.time == kept.time && row.operation == "read" && row.sha256 == kept.sha256;
    }));
    QCOMPARE(EntriesKeptAsFallback(Language::English).size(), 0);
}

void ArchiveCases::twoProgramsWritingAtOnceLoseNoEntry()
{
    constexpr int EachAdds = 200;
    QList<QProcess*> writers;
    for (const char* name : {"first", "second"}) {
        auto* writer = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KAVRO_ARCHIVE", location_);
        writer->setProcessEnvironment(environment);
        writer->setProcessChannelMode(QProcess::ForwardedChannels);
        writer->start(QCoreApplication::applicationFilePath(), {"--writer", QString::number(EachAdds), name});
        writers << writer;
    }
    for (QProcess* writer : writers) {
        QVERIFY(writer->waitForFinished(240000));
        QCOMPARE(writer->exitCode(), 0);
    }
    ChipArchive archive(ParseArchiveLocation(location_));
    const auto entries = archive.List();
    QVERIFY(entries);
    QCOMPARE(entries->size(), 2 * EachAdds);
    QCOMPARE(archive.List({QStringLiteral("first "), {}})->size(), EachAdds);
    // The two programs wrote the same images: each is stored once.
    QCOMPARE(CountImages(location_), EachAdds);
}

void ArchiveCases::aSiteIsChangedByRevisionsAndFoundByItsAddress()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    SiteStore sites(archive);
    const auto lesnaya = sites.Add(
        {QStringLiteral("ул. Лесная, 12"), QStringLiteral("2"), QStringLiteral("PKU-512S"), QStringLiteral("у двери")});
    QVERIFY2(lesnaya, qPrintable(archive.lastFailure()));
    const auto pushkina = sites.Add({QStringLiteral("Pushkina 10"), {}, {}, {}});
    QVERIFY(pushkina);
    QVERIFY(lesnaya->site != pushkina->site);
    QVERIFY(!lesnaya->login.isEmpty());

    // Cyrillic addresses are searched without regard to letter case; the list is by address.
    QCOMPARE(sites.List(QStringLiteral("ЛЕСНАЯ"))->size(), 1);
    QCOMPARE(sites.List()->size(), 2);
    QCOMPARE(sites.List()->at(0).details.address, QStringLiteral("Pushkina 10"));

    // A change is a new revision naming the one it replaces; the newest is the site's, and every
    // earlier one is kept.
    const auto moved = sites.Revise(
        lesnaya->site, {QStringLiteral("ул. Лесная, 12к1"), QStringLiteral("2"), QStringLiteral("PKU-512S"), {}});
    QVERIFY2(moved, qPrintable(archive.lastFailure()));
    QCOMPARE(moved->parents, QStringList{lesnaya->uuid});
    QCOMPARE(sites.Newest(lesnaya->site)->details.address, QStringLiteral("ул. Лесная, 12к1"));
    const auto history = sites.History(lesnaya->site);
    QVERIFY(history);
    QCOMPARE(history->revisions.size(), 2);
    QCOMPARE(history->revisions[1].details.note, QStringLiteral("у двери"));
    QCOMPARE(history->heads.size(), 1);
    QCOMPARE(sites.List()->size(), 2);
    QCOMPARE(*sites.InConflict(), QSet<QString>());

    // Revised apart on another laptop, from the same revision, and synced: both versions are
    // kept, the site is in conflict, and the next revision follows both and ends it.
    QVERIFY(archive.RunStatements(
        [&](QSqlQuery& query) {
            return RunArchiveStatement(
                query,
                QStringLiteral("INSERT INTO site_revisions (uuid, site_uuid, parent_uuid, address, entrance, type, "
                               "note, time, login, technician, machine) VALUES (?, ?, ?, ?, '2', '', '', ?, ?, "
                               "'Nina', 'laptop-2')"),
                {NewArchiveUuid(), lesnaya->site, lesnaya->uuid, QStringLiteral("ул. Лесная, 12, корпус 1"),
                 ArchiveTimeText(moved->time.addSecs(-1)), archive.login()});
        },
        true));
    const auto apart = sites.History(lesnaya->site);
    QCOMPARE(apart->heads.size(), 2);
    QCOMPARE(apart->heads[0].uuid, moved->uuid);
    QCOMPARE(*sites.InConflict(), QSet<QString>{lesnaya->site});
    QCOMPARE(sites.Newest(lesnaya->site)->details.address, QStringLiteral("ул. Лесная, 12к1"));
    const auto resolved = sites.Revise(lesnaya->site, apart->heads[1].details);
    QVERIFY(resolved);
    QCOMPARE(QSet<QString>(resolved->parents.begin(), resolved->parents.end()),
             QSet<QString>({apart->heads[0].uuid, apart->heads[1].uuid}));
    QCOMPARE(sites.History(lesnaya->site)->heads.size(), 1);
    QCOMPARE(*sites.InConflict(), QSet<QString>());
    QCOMPARE(sites.Newest(lesnaya->site)->details.address, QStringLiteral("ул. Лесная, 12, корпус 1"));

    // A site is named by its identifier or by an address equal to the text; a site that is not
    // there is nothing, not a failure.
    QCOMPARE(sites.Named(lesnaya->site)->size(), 1);
    QCOMPARE(sites.Named(QStringLiteral("pushkina 10"))->at(0).site, pushkina->site);
    QCOMPARE(sites.Named(QStringLiteral("Pushkina"))->size(), 0);
    QVERIFY(!sites.Newest(QStringLiteral("no such site")));
    QVERIFY(archive.lastFailure().isEmpty());
    QVERIFY(!sites.Revise(QStringLiteral("no such site"), {QStringLiteral("x"), {}, {}, {}}));
}

void ArchiveCases::aSitesHistoryHoldsItsOperationsAndTheirKeyCounts()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    SiteStore sites(archive);
    const auto site =
        sites.Add({QStringLiteral("ул. Лесная, 12"), QStringLiteral("2"), TypeText(TDeviceType::T150), {}});
    const auto other = sites.Add({QStringLiteral("Pushkina 10"), {}, {}, {}});
    QVERIFY(site && other);
    const WrittenChip chip = *WrittenChipOf(TDeviceType::T150);
    const QString chipName = QLatin1String(ChipName(chip.chip));
    // Read as raw dumps, without a type: the site's type reads them.
    ArchiveRecorder recorder(archive, [](const QString&, const QString&) {});
    ArchiveEntry entry;
    entry.chip = chipName;
    entry.source = ArchiveSource::CliRead;
    entry.site = site->site;
    QVERIFY(recorder.keepRead(entry, BuildingImage(TDeviceType::T150, chip, 1, 5)));
    QVERIFY(recorder.keepRead(entry, BuildingImage(TDeviceType::T150, chip, 1, 8)));
    recorder.journal(JournalOperation::Write, chipName, {}, JournalResult::Done, {}, site->site);
    entry.site = other->site;
    QVERIFY(recorder.keepRead(entry, BuildingImage(TDeviceType::T150, chip, 2, 3)));

    const auto history = sites.History(site->site);
    QVERIFY2(history, qPrintable(archive.lastFailure()));
    QCOMPARE(history->entries.size(), 2);
    QCOMPARE(history->events.size(), 3);
    QCOMPARE(history->events[0].operation.operation, JournalOperation::Write);
    QCOMPARE(history->events[0].keys, std::nullopt);
    QCOMPARE(history->events[1].keys, std::optional<int>(8));
    QCOMPARE(history->events[2].keys, std::optional<int>(5));
    QVERIFY(!history->events[2].operation.login.isEmpty());
    // The entries of a site are listed by it.
    QCOMPARE(archive.List({{}, {}, other->site})->size(), 1);
}

void ArchiveCases::aFileIsOfTheSiteItsNewestSaveNamed()
{
    ChipArchive archive(ParseArchiveLocation(location_));
    SiteStore sites(archive);
    const auto lesnaya = sites.Add({QStringLiteral("Lesnaya 12"), QStringLiteral("2"), {}, {}});
    const auto pushkina = sites.Add({QStringLiteral("Pushkina 10"), {}, {}, {}});
    QVERIFY2(lesnaya && pushkina, qPrintable(archive.lastFailure()));
    const QString file = ChipArchive::Sha256(Pattern(300, 1));
    // A file never saved with a site is of none, and that is an answer, not a failure.
    QCOMPARE(SiteOfSavedFile(archive, file), std::optional<QString>(QString()));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto save = [&](const QString& site, int minutesAgo) {
        JournalEntry row = SavedFileRow(file, QStringLiteral("PKU-512S"), site);
        row.time = now.addSecs(-60 * minutesAgo);
        return archive.Journal(row).ok();
    };
    QVERIFY(save(lesnaya->site, 30));
    QCOMPARE(SiteOfSavedFile(archive, file), std::optional<QString>(lesnaya->site));
    // Saved again later as another site's document: the newest save counts, whenever it was
    // written into this archive.
    QVERIFY(save(pushkina->site, 10));
    QVERIFY(save(lesnaya->site, 20));
    QCOMPARE(SiteOfSavedFile(archive, file), std::optional<QString>(pushkina->site));
    // A chip operation on the same bytes says nothing of a file's site.
    JournalEntry read{0, {}, JournalOperation::Read, QStringLiteral("24C16"), {}, JournalResult::Done, file};
    read.site = lesnaya->site;
    QVERIFY(archive.Journal(read).ok());
    QCOMPARE(SiteOfSavedFile(archive, file), std::optional<QString>(pushkina->site));
    QCOMPARE(SiteOfSavedFile(archive, ChipArchive::Sha256(Pattern(300, 2))), std::optional<QString>(QString()));
}

void ArchiveCases::theGuardAsksOnlyWhenTheChipIsOfAnotherSite_data()
{
    QTest::addColumn<TDeviceType>("type");
    for (const TDeviceType type : AllDeviceTypes)
        if (WrittenChipOf(type)) QTest::newRow(TypeText(type).toUtf8().constData()) << type;
}

void ArchiveCases::theGuardAsksOnlyWhenTheChipIsOfAnotherSite()
{
    QFETCH(TDeviceType, type);
    const WrittenChip chip = *WrittenChipOf(type);
    const QString chipName = QLatin1String(ChipName(chip.chip));
    const QString typeText = TypeText(type);
    ChipArchive archive(ParseArchiveLocation(location_));
    SiteStore sites(archive);
    const auto lesnaya = sites.Add({QStringLiteral("Lesnaya 12"), QStringLiteral("2"), typeText, {}});
    const auto pushkina = sites.Add({QStringLiteral("Pushkina 10"), {}, typeText, {}});
    QVERIFY2(lesnaya && pushkina, qPrintable(archive.lastFailure()));
    ArchiveRecorder recorder(archive, [](const QString&, const QString&) {});
    const auto readAt = [&](const SiteRevision& site, const QByteArray& image) {
        ArchiveEntry entry;
        entry.chip = chipName;
        entry.type = typeText;
        entry.source = ArchiveSource::Read;
        entry.site = site.site;
        return recorder.keepRead(entry, image);
    };
    QVERIFY(readAt(*lesnaya, BuildingImage(type, chip, 1, 10)));
    QVERIFY(readAt(*pushkina, BuildingImage(type, chip, 2, 10)));

    // Lesnaya's chip read again after keys were added: Lesnaya first, by its keys.
    const QByteArray lesnayaNow = BuildingImage(type, chip, 1, 14);
    const auto matches = MatchSites(archive, lesnayaNow, chipName, typeText);
    QVERIFY2(matches && !matches->isEmpty(), qPrintable(archive.lastFailure()));
    QCOMPARE(matches->first().site.site, lesnaya->site);
    QVERIFY(!matches->first().sameBytes);
    QCOMPARE(MatchReason(matches->first(), Language::English),
             QStringLiteral("10 of the site's 10 keys and codes, and 4 more (entry %1)").arg(matches->first().entry));

    int asked = 0;
    SiteGuard guard([&](const SiteClash&) {
        ++asked;
        return false;
    });
    // Pushkina's document, with a key added since, into Lesnaya's chip: asked, and refused.
    const GuardedWrite pushkinaDocument{chipName, typeText, BuildingImage(type, chip, 2, 11), {}};
    QVERIFY(!guard.allows(pushkinaDocument, lesnayaNow, recorder));
    QCOMPARE(asked, 1);
    QCOMPARE(guard.clash()->chip.site.site, lesnaya->site);
    QCOMPARE(guard.clash()->document.site, pushkina->site);
    QVERIFY2(SiteClashText(*guard.clash(), Language::English)
                 .startsWith(QStringLiteral("This chip was last seen at Lesnaya 12, entrance 2 on ")),
             qPrintable(SiteClashText(*guard.clash(), Language::English)));
    QVERIFY(SiteClashText(*guard.clash(), Language::English).endsWith("; the document is from Pushkina 10."));
    const JournalEntry answer = archive.JournalEntries()->first();
    QCOMPARE(answer.operation, JournalOperation::OtherSite);
    QCOMPARE(answer.result, JournalResult::Refused);
    QCOMPARE(answer.site, lesnaya->site);

    // Lesnaya's own document, a blank chip, a chip of no known site: written as before.
    QVERIFY(guard.allows({chipName, typeText, BuildingImage(type, chip, 1, 15), {}}, lesnayaNow, recorder));
    QVERIFY(guard.allows(pushkinaDocument, QByteArray(lesnayaNow.size(), '\xFF'), recorder));
    QVERIFY(guard.allows(pushkinaDocument, BuildingImage(type, chip, 3, 10), recorder));
    // A document whose site is known (its archive entry's) is of that site whatever it holds.
    QVERIFY(
        !guard.allows({chipName, typeText, BuildingImage(type, chip, 3, 10), pushkina->site}, lesnayaNow, recorder));
    QCOMPARE(asked, 2);
}
