/*
 * Ties a saved file's bytes to a site through the journal: SavedFileRow builds the "save" row for
 * the recorder to write, and SiteOfSavedFile finds the newest such row by SHA-256, telling "no
 * site" (empty) apart from a failed read (nothing).
 */
#include "archive/SavedFileSites.h"

#include "archive/ArchiveRecorder.h"

#include <QSqlQuery>
#include <QVariant>

JournalEntry SavedFileRow(const QString& sha256, const QString& type, const QString& site)
{
    // The id is 0 and the time and chip are left empty; the site is set by name after, being the
    // row's last field.
    JournalEntry row{0, {}, JournalOperation::Save, {}, type, JournalResult::Done, sha256};
    row.site = site;
    return row;
}

std::optional<QString> SiteOfSavedFile(ChipArchive& archive, const QString& sha256)
{
    QString site;
    const bool read = archive.RunStatements(
        [&](QSqlQuery& query) {
            // Rows with an empty site are skipped, and of several saves of the same bytes the
            // newest wins, the id breaking ties within one moment.
            if (!RunArchiveStatement(query,
                                     QStringLiteral("SELECT site_uuid FROM journal WHERE sha256 = ? AND operation = ? "
                                                    "AND site_uuid > '' ORDER BY time DESC, id DESC LIMIT 1"),
                                     {sha256, JournalOperation::Save}))
                return false;
            if (query.next()) site = query.value(0).toString();
            return true;
        },
        false);
    if (!read) return std::nullopt;
    return site;
}
