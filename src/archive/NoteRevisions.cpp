/*
 * Stores and reads an entry's note revisions in note_revisions, and copies the newest one into the
 * entry's row. Each revision's parents are kept as one space-separated text of uuids.
 * ShowNewestNote reads the revisions and lets NoteHeads pick the heads, then writes the first
 * head's text to entries.note. It sets note_conflict when more than one head remains.
 */
#include "archive/NoteRevisions.h"

#include "archive/ArchiveStatement.h"
#include "archive/ArchiveTime.h"

#include <QVariant>

// For example, {"a", "b"} becomes "a b", and no parents give an empty text.
QString ParentsText(const QStringList& parents) { return parents.join(QLatin1Char(' ')); }

// SkipEmptyParts makes an empty text read back as no parents, not as one empty uuid.
QStringList ParentsFromText(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

std::optional<QList<NoteRevision>> ReadNoteRevisions(QSqlQuery& query, const QString& entryUuid)
{
    if (!Run(query,
             QStringLiteral("SELECT uuid, parent_uuids, text, time, login, technician, machine FROM note_revisions "
                            "WHERE entry_uuid = ?"),
             {entryUuid}))
        return std::nullopt;
    // The SELECT has no ORDER BY, so the list's order is whatever the database returns.
    QList<NoteRevision> revisions;
    while (query.next())
        revisions.append({query.value(0).toString(), entryUuid, ParentsFromText(query.value(1).toString()),
                          query.value(2).toString(), ArchiveTimeFromText(query.value(3).toString()),
                          query.value(4).toString(), query.value(5).toString(), query.value(6).toString()});
    // Finished so the same query object can run the next statement.
    query.finish();
    return revisions;
}

bool InsertNoteRevision(QSqlQuery& query, const NoteRevision& revision)
{
    const bool inserted = Run(query,
                              QStringLiteral("INSERT INTO note_revisions (uuid, entry_uuid, parent_uuids, text, time, "
                                             "login, technician, machine) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                              {revision.uuid, revision.entryUuid, ParentsText(revision.parents), revision.text,
                               ArchiveTimeText(revision.time), revision.login, revision.technician, revision.machine});
    query.finish();
    return inserted;
}

bool ShowNewestNote(QSqlQuery& query, const QString& entryUuid)
{
    const auto revisions = ReadNoteRevisions(query, entryUuid);
    if (!revisions) return false;
    const QList<NoteRevision> heads = NoteHeads(*revisions);
    // An entry with no revisions keeps its note as it is, and this counts as success.
    if (heads.isEmpty()) return true;
    // Which head is first, and so shown, is decided by NoteHeads alone; more than one head is
    // bound as true into note_conflict.
    const bool shown = Run(query, QStringLiteral("UPDATE entries SET note = ?, note_conflict = ? WHERE uuid = ?"),
                           {heads.constFirst().text, heads.size() > 1, entryUuid});
    query.finish();
    return shown;
}
