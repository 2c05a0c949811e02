#pragma once
// The buildings' controllers a service company looks after (sites), kept in the chip archive
// beside its entries: an address, an entrance, the controller type and a note. Their details are
// revisions, never overwritten: a change is a new revision naming the one it replaces, and the
// newest is the site's. Entries and journal rows name the site their chip is of; a site's history
// is every one of them.

#include "archive/ChipArchive.h"
#include "archive/RevisionHeads.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct SiteDetails {
    QString address;
    QString entrance;
    QString type; // the controller type's list text; may be empty
    QString note;
};

// One revision of a site's details, and who made it when.
struct SiteRevision {
    QString site; // the site's identifier
    QString uuid; // the revision's
    // The revisions it replaces: none for the first, the newest one usually, and every version of
    // details revised apart in two places, which a revision made after seeing both follows.
    QStringList parents{};
    SiteDetails details{};
    QDateTime time{};
    QString login{};
    QString technician{};
    QString machine{};
};

// "Lesnaya 12, entrance 2", or the address alone.
QString SiteName(const SiteDetails& details, Language language);

// A chip operation of a site, with the number of keys its image held where it can be told.
struct SiteEvent {
    JournalEntry operation;
    std::optional<int> keys; // unset: no image, or one that does not read as the site's type
};

// The revisions no other revision replaces, newest first: more than one when the details were
// revised apart in two places (a conflict, shown until a revision follows them all). Never empty
// when there are revisions.
inline QList<SiteRevision> SiteHeads(const QList<SiteRevision>& revisions) { return RevisionHeads(revisions); }

struct SiteHistory {
    QList<SiteRevision> revisions; // newest first
    QList<SiteRevision> heads;     // newest first; more than one is a conflict
    QList<ArchiveEntry> entries;   // newest first
    QList<SiteEvent> events;       // newest first
};

class SiteStore {
public:
    explicit SiteStore(ChipArchive& archive) : archive_(archive) {}

    // A new site with its first revision, in one checked commit; nothing when it was not kept
    // (the archive's lastFailure() says why).
    std::optional<SiteRevision> Add(const SiteDetails& details);
    // A new revision of the site, replacing every version it has (a conflict ends with it).
    std::optional<SiteRevision> Revise(const QString& site, const SiteDetails& details);
    // The newest revision of each site whose address contains `addressText` (letter case ignored,
    // Cyrillic as Latin), by address.
    std::optional<QList<SiteRevision>> List(const QString& addressText = {});
    // The sites whose details were revised apart in two places and not yet revised after both.
    std::optional<QSet<QString>> InConflict();
    // When a chip of each site was last read, written or checked: its newest journal row.
    std::optional<QHash<QString, QDateTime>> LastSeen();
    // The sites a user names: by identifier, or by an address equal to the text (letter case
    // ignored). Empty when none.
    std::optional<QList<SiteRevision>> Named(const QString& text);
    // The newest revision of the site; nothing when there is no such site (lastFailure() is then
    // empty) or the archive failed.
    std::optional<SiteRevision> Newest(const QString& site);
    // Every revision of the site, its entries and its chip operations, newest first.
    std::optional<SiteHistory> History(const QString& site);

private:
    std::optional<QList<SiteRevision>> Revisions(const QString& site);
    bool Insert(SiteRevision& revision, bool newSite);

    ChipArchive& archive_;
};
