/*
 * Keeps sites as revisions in site_revisions, with one row per site in sites. Every read goes
 * through Revisions, which gives a site's revisions (or all of them) newest first; List, Named,
 * Newest, InConflict and History group them by site and take the heads. Every write goes through
 * Insert, which stamps the time, identifiers and author. Add starts a site with its first
 * revision; Revise adds one that follows all of the current heads. History also gathers the site's
 * entries and journal rows and counts the keys in each journalled image.
 */
#include "archive/SiteStore.h"

#include "archive/ArchiveTime.h"
#include "archive/ArchiveUuid.h"
#include "archive/ImageContent.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// The order here is the order RevisionFromRow reads by index: changing one means changing the
// other.
const QString RevisionColumns =
    QStringLiteral("site_uuid, uuid, parent_uuid, address, entrance, type, note, time, login, technician, machine");

SiteRevision RevisionFromRow(const QSqlQuery& row)
{
    // Columns 3 to 6 make the details (address, entrance, type, note); parent_uuid holds the
    // parents as one text, split by ParentsFromText.
    return {row.value(0).toString(),
            row.value(1).toString(),
            ParentsFromText(row.value(2).toString()),
            {row.value(3).toString(), row.value(4).toString(), row.value(5).toString(), row.value(6).toString()},
            ArchiveTimeFromText(row.value(7).toString()),
            row.value(8).toString(),
            row.value(9).toString(),
            row.value(10).toString()};
}

// Each site's revisions among `revisions`, by the site's identifier.
QHash<QString, QList<SiteRevision>> BySite(const QList<SiteRevision>& revisions)
{
    QHash<QString, QList<SiteRevision>> bySite;
    // Each site's list keeps the order of `revisions`, so a list sorted newest first stays so.
    for (const SiteRevision& revision : revisions) bySite[revision.site].append(revision);
    return bySite;
}

// The newest version of each site among `revisions`: its newest head. A revision that followed
// versions from a laptop whose clock was behind is still the one shown.
QList<SiteRevision> NewestOfEach(const QList<SiteRevision>& revisions)
{
    QList<SiteRevision> newest;
    // Every group BySite makes holds at least one revision; constFirst needs SiteHeads to give at
    // least one head for it.
    for (const QList<SiteRevision>& ofSite : BySite(revisions)) newest.append(SiteHeads(ofSite).constFirst());
    return newest;
}

void ByAddress(QList<SiteRevision>& sites)
{
    std::sort(sites.begin(), sites.end(), [](const SiteRevision& a, const SiteRevision& b) {
        // Address first, in the locale's order; the entrance only breaks ties between sites at one
        // address.
        const int byAddress = a.details.address.localeAwareCompare(b.details.address);
        if (byAddress != 0) return byAddress < 0;
        return a.details.entrance.localeAwareCompare(b.details.entrance) < 0;
    });
}

} // namespace

QString SiteName(const SiteDetails& details, Language language)
{
    // A site with no entrance is named by its address alone.
    if (details.entrance.isEmpty()) return details.address;
    return Tr(language, "%1, подъезд %2", "%1, entrance %2").arg(details.address, details.entrance);
}

bool SiteStore::Insert(SiteRevision& revision, bool newSite)
{
    // One UTC time serves the revision identifier, a new site's identifier and the stored time, so
    // all three agree.
    revision.time = QDateTime::currentDateTimeUtc();
    revision.uuid = NewArchiveUuid(revision.time);
    // For a revision of an existing site, `revision.site` must already be set by the caller, as
    // Revise does.
    if (newSite) revision.site = NewArchiveUuid(revision.time);
    // Given to RunStatements with this write, in the archive's language.
    const QString refusal = Tr(archive_.language(), "объекты и их изменения добавляются только от своего логина",
                               "sites and their changes are added under one's own login only");
    return archive_.RunStatements(
        [&](QSqlQuery& query) {
            // The login is known once the archive is open, as it is by now.
            revision.login = archive_.login();
            // Filled in inside the call, so the caller's revision comes back with the author that
            // was stored.
            revision.technician = archive_.author().technician;
            revision.machine = archive_.author().machine;
            const QString time = ArchiveTimeText(revision.time);
            // A new site's row goes in first; when it fails, no revision is written.
            if (newSite &&
                !RunArchiveStatement(query,
                                     QStringLiteral("INSERT INTO sites (uuid, time, login, technician, "
                                                    "machine) VALUES (?, ?, ?, ?, ?)"),
                                     {revision.site, time, revision.login, revision.technician, revision.machine}))
                return false;
            const SiteDetails& details = revision.details;
            return RunArchiveStatement(
                query,
                QStringLiteral("INSERT INTO site_revisions (uuid, site_uuid, parent_uuid, address, entrance, type, "
                               "note, time, login, technician, machine) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {revision.uuid, revision.site, ParentsText(revision.parents), details.address, details.entrance,
                 details.type, details.note, time, revision.login, revision.technician, revision.machine});
        },
        true, refusal);
}

std::optional<SiteRevision> SiteStore::Add(const SiteDetails& details)
{
    // Site, identifier and parents start empty: Insert makes the identifiers, and a first revision
    // follows nothing.
    SiteRevision revision{{}, {}, {}, details};
    if (!Insert(revision, true)) return std::nullopt;
    return revision;
}

std::optional<SiteRevision> SiteStore::Revise(const QString& site, const SiteDetails& details)
{
    // An unknown site (no revisions) and a failed read both give nothing.
    const auto revisions = Revisions(site);
    if (!revisions || revisions->isEmpty()) return std::nullopt;
    QStringList parents;
    // Following every head rejoins a conflict: with heads A and B, the new revision C has parents
    // "A B", and C becomes the only head.
    for (const SiteRevision& head : SiteHeads(*revisions)) parents.append(head.uuid);
    SiteRevision revision{site, {}, parents, details};
    if (!Insert(revision, false)) return std::nullopt;
    return revision;
}

std::optional<QList<SiteRevision>> SiteStore::Revisions(const QString& site)
{
    QList<SiteRevision> revisions;
    const bool read = archive_.RunStatements(
        [&](QSqlQuery& query) {
            const QString statement =
                site.isEmpty()
                    ? QStringLiteral("SELECT %1 FROM site_revisions").arg(RevisionColumns)
                    : QStringLiteral("SELECT %1 FROM site_revisions WHERE site_uuid = ?").arg(RevisionColumns);
            // An empty `site` reads every site's revisions, with nothing bound.
            if (!RunArchiveStatement(query, statement, site.isEmpty() ? QVariantList{} : QVariantList{site}))
                return false;
            while (query.next()) revisions.append(RevisionFromRow(query));
            return true;
        },
        false);
    if (!read) return std::nullopt;
    // Newest first by time, then by identifier, so every caller sees the same order.
    std::sort(revisions.begin(), revisions.end(), NewerRevision<SiteRevision>);
    return revisions;
}

std::optional<QList<SiteRevision>> SiteStore::List(const QString& addressText)
{
    // Sites are few beside entries: they are searched here, where letter case is folded in every
    // alphabet, not only in Latin as SQLite folds it.
    auto revisions = Revisions({});
    if (!revisions) return std::nullopt;
    QList<SiteRevision> found;
    // Only each site's newest version is matched, so an address it once had finds nothing; an
    // empty `addressText` is held by every address, giving every site.
    for (const SiteRevision& site : NewestOfEach(*revisions))
        if (site.details.address.contains(addressText, Qt::CaseInsensitive)) found.append(site);
    ByAddress(found);
    return found;
}

std::optional<QSet<QString>> SiteStore::InConflict()
{
    const auto revisions = Revisions({});
    if (!revisions) return std::nullopt;
    const QHash<QString, QList<SiteRevision>> bySite = BySite(*revisions);
    QSet<QString> inConflict;
    for (auto site = bySite.cbegin(); site != bySite.cend(); ++site)
        if (SiteHeads(site.value()).size() > 1) inConflict.insert(site.key());
    return inConflict;
}

// Taken from the journal, not the entries; a site with no journal rows is absent from the map.
std::optional<QHash<QString, QDateTime>> SiteStore::LastSeen()
{
    QHash<QString, QDateTime> seen;
    const bool read = archive_.RunStatements(
        [&](QSqlQuery& query) {
            // Stored times sort as the times do.
            if (!RunArchiveStatement(query, QStringLiteral("SELECT site_uuid, MAX(time) FROM journal WHERE site_uuid "
                                                           "<> '' GROUP BY site_uuid")))
                return false;
            while (query.next()) seen.insert(query.value(0).toString(), ArchiveTimeFromText(query.value(1).toString()));
            return true;
        },
        false);
    if (!read) return std::nullopt;
    return seen;
}

std::optional<QList<SiteRevision>> SiteStore::Named(const QString& text)
{
    auto sites = List();
    if (!sites) return std::nullopt;
    QList<SiteRevision> named;
    for (const SiteRevision& site : *sites)
        if (site.site == text.trimmed().toLower()) return QList<SiteRevision>{site};
    for (const SiteRevision& site : *sites)
        if (site.details.address.compare(text.trimmed(), Qt::CaseInsensitive) == 0) named.append(site);
    return named;
}

std::optional<SiteRevision> SiteStore::Newest(const QString& site)
{
    const auto revisions = Revisions(site);
    if (!revisions || revisions->isEmpty()) return std::nullopt;
    // The first head is the newest by time, then identifier.
    return SiteHeads(*revisions).constFirst();
}

std::optional<SiteHistory> SiteStore::History(const QString& site)
{
    SiteHistory history;
    auto revisions = Revisions(site);
    if (!revisions) return std::nullopt;
    history.revisions = *revisions;
    history.heads = SiteHeads(*revisions);
    // The newest version's type stands for journal rows that name no type.
    const QString siteType = history.heads.isEmpty() ? QString() : history.heads.first().details.type;
    ArchiveFilter filter;
    filter.site = site;
    if (!archive_.EachEntry(filter, {}, [&](const ArchiveEntry& entry) {
            history.entries.append(entry);
            return true;
        }))
        return std::nullopt;
    const bool read = archive_.RunStatements(
        [&](QSqlQuery& query) {
            if (!RunArchiveStatement(query,
                                     QStringLiteral("SELECT id, time, operation, chip, type, result, sha256, login, "
                                                    "technician, machine, uuid FROM journal WHERE site_uuid = ? "
                                                    "ORDER BY time DESC, id DESC"),
                                     {site}))
                return false;
            while (query.next()) {
                // The fields follow the SELECT's column order, with the site, which the query
                // filters on, last.
                JournalEntry row{query.value(0).toLongLong(), ArchiveTimeFromText(query.value(1).toString()),
                                 query.value(2).toString(),   query.value(3).toString(),
                                 query.value(4).toString(),   query.value(5).toString(),
                                 query.value(6).toString(),   query.value(7).toString(),
                                 query.value(8).toString(),   query.value(9).toString(),
                                 query.value(10).toString(),  site};
                // The key count is left unset here and filled in below.
                history.events.append({std::move(row), std::nullopt});
            }
            return true;
        },
        false);
    if (!read) return std::nullopt;
    // The keys each image held: an image decodes in well under a millisecond, and a site has a
    // few dozen operations over the years. Each image is read and decoded once.
    QHash<QString, std::optional<int>> keysOf;
    for (SiteEvent& event : history.events) {
        const QString& sha256 = event.operation.sha256;
        if (sha256.isEmpty()) continue;
        const QString type = event.operation.type.isEmpty() ? siteType : event.operation.type;
        // Chip and type are part of the key because the same bytes are decoded by both.
        const QString key = sha256 + QLatin1Char('/') + event.operation.chip + QLatin1Char('/') + type;
        if (!keysOf.contains(key)) {
            // Stays unset when the image is missing or does not decode; that is cached too, so it
            // is not tried again.
            std::optional<int> keys;
            if (const auto image = archive_.Image(sha256))
                if (const auto content = ImageContent(*image, event.operation.chip, type))
                    keys = int(content->keys.size());
            keysOf.insert(key, keys);
        }
        event.keys = keysOf.value(key);
    }
    return history;
}
