#pragma once
// An entry's note is kept as revisions, never overwritten: each names the revisions it follows
// (none for the first change of the note the entry was made with). Two technicians who changed
// the same note apart each made a revision no other follows: the note then has two heads, a
// conflict shown until someone writes a revision that follows both.

#include "archive/RevisionHeads.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlQuery;

struct NoteRevision {
    QString uuid;
    QString entryUuid;
    QStringList parents; // the revisions this one follows
    QString text;
    QDateTime time;
    QString login;
    QString technician;
    QString machine;
};

// The revisions no other revision follows, newest first (the first is the note shown).
inline QList<NoteRevision> NoteHeads(const QList<NoteRevision>& revisions) { return RevisionHeads(revisions); }

// The parents as one column holds them, separated by spaces, and back.
QString ParentsText(const QStringList& parents);
QStringList ParentsFromText(const QString& text);

// The revisions of an entry's note as the archive holds them; nothing when the query failed.
std::optional<QList<NoteRevision>> ReadNoteRevisions(QSqlQuery& query, const QString& entryUuid);

// Adds the revision to the archive.
bool InsertNoteRevision(QSqlQuery& query, const NoteRevision& revision);

// Shows the newest version of the entry's note, marked in conflict when it has more than one.
bool ShowNewestNote(QSqlQuery& query, const QString& entryUuid);
