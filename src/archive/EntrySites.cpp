/*
 * Records one naming of an entry's site as a new row of entry_sites. The row is stamped with the
 * archive's login, technician and machine, and runs through the archive's RunStatements together
 * with a refusal text in the archive's language.
 */
#include "archive/EntrySites.h"

#include "archive/ArchiveTime.h"
#include "archive/ArchiveUuid.h"

#include <QSqlQuery>

bool NameEntrySite(ChipArchive& archive, const QString& entryUuid, const QString& site)
{
    // Taken once, so the new row's identifier and its time text come from the same UTC instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString refusal = Tr(archive.language(), "объект записи называется только от своего логина",
                               "an entry's site is named under one's own login only");
    // The entry shows the newest naming as soon as the row is in: the database sets it.
    return archive.RunStatements(
        [&](QSqlQuery& query) {
            return RunArchiveStatement(query,
                                       QStringLiteral("INSERT INTO entry_sites (uuid, entry_uuid, site_uuid, time, "
                                                      "login, technician, machine) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                       {NewArchiveUuid(now), entryUuid, site, ArchiveTimeText(now), archive.login(),
                                        archive.author().technician, archive.author().machine});
        },
        true, refusal);
}
