#pragma once
// What the archive could not take is kept whole in the data folder's archive-fallback/ folder,
// readable by the user only, until an archive that works takes it in (the next time one opens):
// the image as it was read, <time>-<chip>-<first 16 digits of its SHA-256>.bin, a dump kavro-cli
// writes back as it is; and beside it a .json file of the same name holding every field of the
// entry and of the operation's journal row. A journal row without an image is a .json file alone.
// The .json file is written last and removed first: a record exists once it does. The folder and
// its files are never reached through a symbolic link.

#include "archive/ChipArchive.h"
#include "model/FileIO.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct FallbackRecord {
    QString recordFile; // the .json file
    std::optional<ArchiveEntry> entry;
    QByteArray image; // the entry's image, its SHA-256 checked; empty without an entry
    std::optional<JournalEntry> operation;
};

// The folder of the fallback files, in the user's data folder.
QString FallbackFolder();

// Keeps what an archive could not take. `path` of the result is the image file, or the .json
// file for a journal row alone.
FileResult KeepAsFallback(const std::optional<ArchiveEntry>& entry, const QByteArray& image,
                          const std::optional<JournalEntry>& operation);

// The record a .json text holds, the image aside; nothing when the text is not one.
std::optional<FallbackRecord> FallbackRecordFromJson(const QByteArray& json);

struct FallbackListing {
    QList<FallbackRecord> records; // oldest first
    QStringList refused;           // a sentence for each file, or the folder, that cannot be used
};

// Every record in the folder with its image read and checked. A folder or a file that is a
// symbolic link or not what it should be, and a record that is damaged, are refused and named.
FallbackListing ListFallbackRecords(Language language);

// Removes a record that an archive has taken in: the .json file first.
void RemoveFallbackRecord(const FallbackRecord& record);

// The entries of the records not yet taken in, newest first, each with its image file named.
QList<ArchiveEntry> EntriesKeptAsFallback(Language language);
