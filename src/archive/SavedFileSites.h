#pragma once
// The site a document's file is of. A data file's format is read by other programs and carries
// nothing more, so the site is kept beside it: a journal row ("save") with the file's SHA-256 and
// the site, made when the document is saved. A file opened later, on this laptop or on one whose
// archive has synced that row, is of the site its newest such row names.

#include "archive/ChipArchive.h"

// The row that says a file of these bytes (`sha256`) was saved from a document of `site`, holding
// the data of `type` (the controller type's list text; may be empty).
JournalEntry SavedFileRow(const QString& sha256, const QString& type, const QString& site);

// The site of the newest saved file whose bytes had `sha256`: empty when no file of those bytes was
// saved with a site; nothing when the archive failed (its lastFailure() says why).
std::optional<QString> SiteOfSavedFile(ChipArchive& archive, const QString& sha256);
