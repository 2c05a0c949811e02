/*
 * Keeps archive entries and journal rows as files in a private folder outside the archive, and
 * reads them back to be taken in. Each record is a JSON file, and an entry's chip image is a .bin
 * file with the same base name. KeepAsFallback writes the pair, ListFallbackRecords reads and
 * checks every pair in name order, and RemoveFallbackRecord deletes one pair once it has been
 * taken in. The functions share only the folder on disk and this naming; they hold no state of
 * their own.
 */
#include "archive/ArchiveFallback.h"

#include "archive/ArchiveLocation.h"
#include "archive/ArchiveTime.h"
#include "archive/ArchiveUuid.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

// A record file is a few hundred bytes; an image at most a programmer-mode dump of 128 KiB.
constexpr qint64 RecordLimit = 1 << 20;
// Both limits are 1 MiB. A record or image longer than its limit is refused as damaged instead of
// being used.
constexpr qint64 ImageLimit = 1 << 20;

constexpr Bilingual DamagedRecord{"Файл %1 не принят в архив: он повреждён или не является записью архива.",
                                  "The file %1 was not taken into the archive: it is damaged or not an archive "
                                  "record."};
constexpr Bilingual DamagedImage{"Файл %1 не принят в архив: его байты не совпадают с SHA-256 записи.",
                                 "The file %1 was not taken into the archive: its bytes do not match the entry's "
                                 "SHA-256."};

// The folder is used only when it is a folder of its own, never a link to one elsewhere.
FileResult CheckFolder(const QString& folder)
{
    // lstat, not stat, is used so that a link at the folder's path is seen as a link. A folder
    // that does not exist yet passes: writing creates it, and listing finds nothing in it.
    struct stat status {};
    if (::lstat(FileNameBytes(folder).constData(), &status) != 0)
        return errno == ENOENT ? FileResult{folder} : FileResult{folder, FileFailure::CannotWrite, errno};
    if (S_ISLNK(status.st_mode)) return {folder, FileFailure::SymbolicLink, 0};
    if (!S_ISDIR(status.st_mode)) return {folder, FileFailure::CannotWrite, ENOTDIR};
    return {folder};
}

bool Exists(const QString& path)
{
    // lstat again, so a dangling link still counts as a name that is taken.
    struct stat status {};
    return ::lstat(FileNameBytes(path).constData(), &status) == 0;
}

QJsonObject EntryJson(const ArchiveEntry& entry)
{
    // The row id, login and fallback file are not written. Reading sets the id to 0 and the login
    // to empty, and the listing fills in the fallback file.
    return {{"time", ArchiveTimeText(entry.time)},
            {"chip", entry.chip},
            {"type", entry.type},
            {"source", entry.source},
            {"file", entry.file},
            {"check", entry.check},
            {"version", entry.version},
            {"sha256", entry.sha256},
            {"note", entry.note},
            {"technician", entry.technician},
            {"machine", entry.machine},
            {"uuid", entry.uuid},
            {"site", entry.site}};
}

QJsonObject JournalJson(const JournalEntry& row)
{
    return {{"time", ArchiveTimeText(row.time)},
            {"operation", row.operation},
            {"chip", row.chip},
            {"type", row.type},
            {"result", row.result},
            {"sha256", row.sha256},
            {"technician", row.technician},
            {"machine", row.machine},
            {"uuid", row.uuid},
            {"site", row.site}};
}

// Every field a text, and the time one the archive writes.
std::optional<QDateTime> TimeOf(const QJsonObject& object)
{
    // A missing, non-text or unreadable time gives an invalid QDateTime, and the record is then
    // refused.
    const QDateTime time = ArchiveTimeFromText(object.value(QLatin1String("time")).toString());
    return time.isValid() ? std::optional(time) : std::nullopt;
}

bool AllTexts(const QJsonObject& object, std::initializer_list<const char*> names)
{
    // An absent field reads as undefined and fails the check. Only the names given are checked, so
    // other fields may be missing.
    return std::all_of(names.begin(), names.end(),
                       [&object](const char* name) { return object.value(QLatin1String(name)).isString(); });
}

// The record's identifier; a record kept before records carried one gets one now, made from its
// time, so that taking it in twice (the program ended between the commit and the file's removal)
// still adds it once.
QString UuidOf(const QJsonObject& fields)
{
    const QString uuid = fields.value(QLatin1String("uuid")).toString();
    // The new identifier is derived from the compact JSON of the fields, so the same record read
    // twice gets the same identifier.
    return uuid.isEmpty() ? ArchiveUuidOfContent(QJsonDocument(fields).toJson(QJsonDocument::Compact)) : uuid;
}

// Only letters and digits of a chip's or an operation's name reach a file name.
QString NamePart(const QString& text)
{
    QString part = text;
    // For example, "24C02.A" becomes "24C02_A". Slashes and non-ASCII letters also become
    // underscores, so no separator reaches the file name.
    return part.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
}

} // namespace

QString FallbackFolder() { return ArchiveDataFolder() + QStringLiteral("/archive-fallback"); }

FileResult KeepAsFallback(const std::optional<ArchiveEntry>& entry, const QByteArray& image,
                          const std::optional<JournalEntry>& operation)
{
    const QString folder = FallbackFolder();
    // The folder is checked before mkpath, so a link at its path is refused and never followed.
    // The permissions then leave the folder to its owner alone.
    if (const FileResult check = CheckFolder(folder); !check.ok()) return check;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The entry's time names the pair when there is an entry; a journal-only record uses its row's
    // time.
    const QDateTime time = entry ? entry->time : operation->time;
    // The base is the UTC time to the millisecond, then the chip's name part and the first 16
    // characters of the entry's SHA-256. For a journal-only record it is the time, then the
    // operation's and the chip's name parts. Fixed-width digits make the names sort by time.
    const QString stem = folder + QLatin1Char('/') + time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'")) +
                         QLatin1Char('-') +
                         (entry ? NamePart(entry->chip) + QLatin1Char('-') + entry->sha256.left(16)
                                : NamePart(operation->operation) + QLatin1Char('-') + NamePart(operation->chip));
    // Two records of one millisecond and one image each get a name of their own.
    QString base = stem;
    // Tries stem, stem-2, stem-3 and so on until neither the .json nor the .bin of that base
    // exists, so an image is never paired with another record.
    for (int other = 2; Exists(base + QStringLiteral(".json")) || Exists(base + QStringLiteral(".bin")); ++other)
        base = stem + QLatin1Char('-') + QString::number(other);

    QJsonObject record;
    if (entry) record.insert(QStringLiteral("entry"), EntryJson(*entry));
    if (operation) record.insert(QStringLiteral("journal"), JournalJson(*operation));
    const QString imageFile = base + QStringLiteral(".bin");
    // The image is written first, and a failure returns before the record is written. So an
    // entry's record exists on disk only if its image was written.
    if (entry)
        if (const FileResult kept = WriteFixedNameFile(imageFile, image); !kept.ok()) return kept;
    const FileResult described =
        WriteFixedNameFile(base + QStringLiteral(".json"), QJsonDocument(record).toJson(QJsonDocument::Indented));
    // Without its record the image file is still the chip's content, a dump kavro-cli writes back.
    if (!described.ok()) return described;
    // The returned path is the image for an entry, or the record file for a journal row alone.
    return {entry ? imageFile : described.path};
}

std::optional<FallbackRecord> FallbackRecordFromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) return std::nullopt;
    FallbackRecord record;
    const QJsonValue entry = document.object().value(QLatin1String("entry"));
    const QJsonValue journal = document.object().value(QLatin1String("journal"));
    // A part may be absent, but a part that is present and not an object makes the whole record
    // refused. The journal part below follows the same rule.
    if (entry.isObject()) {
        const QJsonObject fields = entry.toObject();
        const auto time = TimeOf(fields);
        if (!time || !AllTexts(fields, {"chip", "type", "source", "file", "check", "version", "sha256", "note"}))
            return std::nullopt;
        // Fields not checked above read as empty text when they are absent.
        const auto text = [&fields](const char* name) { return fields.value(QLatin1String(name)).toString(); };
        // Who made it was added to the records later: a record without it is still whole.
        record.entry = ArchiveEntry{.id = 0,
                                    .time = *time,
                                    .chip = text("chip"),
                                    .type = text("type"),
                                    .source = text("source"),
                                    .file = text("file"),
                                    .check = text("check"),
                                    .version = text("version"),
                                    .sha256 = text("sha256"),
                                    .note = text("note"),
                                    .login = QString(),
                                    .technician = text("technician"),
                                    .machine = text("machine"),
                                    .fallbackFile = QString(),
                                    .uuid = UuidOf(fields),
                                    .site = text("site")};
    } else if (!entry.isUndefined()) {
        return std::nullopt;
    }
    if (journal.isObject()) {
        const QJsonObject fields = journal.toObject();
        const auto time = TimeOf(fields);
        // Only the row's own fields must be text; who made it, the uuid and the site may be
        // missing.
        if (!time || !AllTexts(fields, {"operation", "chip", "type", "result", "sha256"})) return std::nullopt;
        const auto text = [&fields](const char* name) { return fields.value(QLatin1String(name)).toString(); };
        record.operation = JournalEntry{.id = 0,
                                        .time = *time,
                                        .operation = text("operation"),
                                        .chip = text("chip"),
                                        .type = text("type"),
                                        .result = text("result"),
                                        .sha256 = text("sha256"),
                                        .technician = text("technician"),
                                        .machine = text("machine"),
                                        .uuid = UuidOf(fields),
                                        .site = text("site")};
    } else if (!journal.isUndefined()) {
        return std::nullopt;
    }
    if (!record.entry && !record.operation) return std::nullopt;
    return record;
}

FallbackListing ListFallbackRecords(Language language)
{
    FallbackListing listing;
    const QString folder = FallbackFolder();
    // A link or non-folder at the path is reported once and nothing is listed. A missing folder
    // lists nothing and reports nothing.
    if (const FileResult check = CheckFolder(folder); !check.ok()) {
        listing.refused.append(check.message(language));
        return listing;
    }
    // Names sort as the times they begin with.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.json")}, QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        // A record that cannot be read is reported and skipped, and the others are still listed.
        const InputBytes text = ReadInputFile(path, RecordLimit, LinkUse::Refuse);
        if (!text.ok()) {
            listing.refused.append(text.result.message(language));
            continue;
        }
        std::optional<FallbackRecord> record = text.longer ? std::nullopt : FallbackRecordFromJson(text.bytes);
        if (!record) {
            listing.refused.append(DamagedRecord.in(language).arg(path));
            continue;
        }
        record->recordFile = path;
        if (record->entry) {
            // chopped(5) removes ".json", leaving the base name that the image shares.
            const QString imageFile = path.chopped(5) + QStringLiteral(".bin");
            const InputBytes image = ReadInputFile(imageFile, ImageLimit, LinkUse::Refuse);
            if (!image.ok()) {
                listing.refused.append(image.result.message(language));
                continue;
            }
            // The image must hash to the record's SHA-256, so a truncated or altered image is
            // refused together with its record.
            if (image.longer || ChipArchive::Sha256(image.bytes) != record->entry->sha256) {
                listing.refused.append(DamagedImage.in(language).arg(imageFile));
                continue;
            }
            record->image = image.bytes;
            // RemoveFallbackRecord uses this path to delete the image along with its record.
            record->entry->fallbackFile = imageFile;
        }
        listing.records.append(std::move(*record));
    }
    return listing;
}

void RemoveFallbackRecord(const FallbackRecord& record)
{
    // The record is removed first; a journal-only record has no image to remove.
    QFile::remove(record.recordFile);
    if (record.entry) QFile::remove(record.entry->fallbackFile);
}

QList<ArchiveEntry> EntriesKeptAsFallback(Language language)
{
    QList<ArchiveEntry> entries;
    for (const FallbackRecord& record : ListFallbackRecords(language).records)
        if (record.entry) entries.prepend(*record.entry);
    return entries;
}
