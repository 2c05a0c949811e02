#pragma once
// Details the archive keeps as revisions, never overwritten (an entry's note, a site's details):
// each revision names those it follows. The heads are the revisions no other follows; more than
// one is a conflict, shown until a revision follows them all.

#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>

// The newer of two revisions: the later one, and of two made at one moment the greater identifier,
// so that every archive shows the same one.
template <class Revision>
bool NewerRevision(const Revision& a, const Revision& b)
{
    return a.time != b.time ? a.time > b.time : a.uuid > b.uuid;
}

// The heads, newest first. Revisions that follow each other in a circle (rows from elsewhere,
// damaged) leave no head: the newest revision stands for them then, so there is one whenever
// there are revisions.
template <class Revision>
QList<Revision> RevisionHeads(const QList<Revision>& revisions)
{
    QSet<QString> followed;
    for (const Revision& revision : revisions)
        for (const QString& parent : revision.parents) followed.insert(parent);
    QList<Revision> heads;
    for (const Revision& revision : revisions)
        if (!followed.contains(revision.uuid)) heads.append(revision);
    if (heads.isEmpty() && !revisions.isEmpty())
        heads.append(*std::min_element(revisions.begin(), revisions.end(), NewerRevision<Revision>));
    std::sort(heads.begin(), heads.end(), NewerRevision<Revision>);
    return heads;
}
