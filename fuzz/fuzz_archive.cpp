// libFuzzer target over the archive's readers of what is stored: the first input byte picks what
// the rest is. 0: a chip archive's SQLite file, damaged or not, opened as kavro-cli opens one and
// read as its commands read it: the list (searched and not), every entry, every image, the
// journal and the check of every image. 1: the record of a fallback file, as the next archive to
// open reads it. Files live in a folder made once per process, which is also the data folder, so
// fallback files found there are taken in as they would be.
// The archive's promises: an image given out matches its SHA-256, an entry asked for by its
// number is that entry, and a damaged file is a failure named, never a crash.

#include "FuzzSupport.h"
#include "archive/ArchiveFallback.h"
#include "archive/ChipArchive.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// How many entries of a listing are read one by one: enough to reach every reader.
constexpr int EntriesRead = 16;

const QTemporaryDir& DataFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

void ReadDatabase(const QByteArray& bytes)
{
    const QString path = DataFolder().filePath(QStringLiteral("archive.sqlite"));
    // No side file of the previous input may replay into this one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    ChipArchive archive(ParseArchiveLocation(path));
    const auto entries = archive.List();
    archive.List({QStringLiteral("лесная"), QStringLiteral("pku")});
    archive.JournalEntries();
    archive.DamagedEntries();
    if (!entries) return;
    for (const ArchiveEntry& listed : entries->mid(0, EntriesRead)) {
        const auto entry = archive.Entry(listed.id);
        Require(!entry || entry->id == listed.id);
        if (const auto image = archive.Image(listed)) Require(ChipArchive::Sha256(*image) == listed.sha256);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    qputenv("XDG_DATA_HOME", DataFolder().path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        ReadDatabase(rest);
        return 0;
    }
    if (const auto record = FallbackRecordFromJson(rest)) Require(record->entry || record->operation);
    return 0;
}
