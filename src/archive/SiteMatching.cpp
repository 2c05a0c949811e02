#include "archive/SiteMatching.h"

#include "archive/ArchiveTime.h"
#include "archive/ImageContent.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Of the keys and codes a site's record had, at least this share must be on the chip, and of all
// that either holds at least the second share in common: one key two buildings share (a
// technician's master key) does not make them one.
constexpr double ShareOfSiteKept = 0.5;
constexpr double ShareInCommon = 0.25;

// The newest entry of each site that holds a `chip`: its identifier, time, sha256 and type.
struct SiteEntry {
    qint64 id;
    QDateTime time;
    QString sha256;
    QString type;
};

bool NewestOfEachSite(ChipArchive& archive, const QString& chip, QHash<QString, SiteEntry>& newest,
                      QHash<QString, SiteEntry>& sameBytes, const QString& sha256)
{
    return archive.RunStatements(
        [&](QSqlQuery& query) {
            // Newest first: the first entry met of a site is its newest. "> ''" reads the site
            // index from its first site on, past the entries of no site.
            if (!RunArchiveStatement(query,
                                     QStringLiteral("SELECT site_uuid, id, time, sha256, type FROM entries WHERE "
                                                    "site_uuid > '' AND NOT deleted AND chip = ? "
                                                    "ORDER BY time DESC, id DESC"),
                                     {chip}))
                return false;
            while (query.next()) {
                const QString site = query.value(0).toString();
                const SiteEntry entry{query.value(1).toLongLong(), ArchiveTimeFromText(query.value(2).toString()),
                                      query.value(3).toString(), query.value(4).toString()};
                if (!newest.contains(site)) newest.insert(site, entry);
                if (entry.sha256 == sha256 && !sameBytes.contains(site)) sameBytes.insert(site, entry);
            }
            return true;
        },
        false);
}

} // namespace

QString MatchReason(const SiteMatch& match, Language language)
{
    if (match.sameBytes)
        return Tr(language, "те же байты, что в записи %1", "the same bytes as entry %1").arg(match.entry);
    const int added = match.chipItems - match.common;
    QString reason = Tr(language, "%1 из %2 ключей и кодов объекта", "%1 of the site's %2 keys and codes")
                         .arg(match.common)
                         .arg(match.siteItems);
    if (added > 0) reason += Tr(language, " и ещё %1", ", and %1 more").arg(added);
    return reason + Tr(language, " (запись %1)", " (entry %1)").arg(match.entry);
}

std::optional<QList<SiteMatch>> MatchSites(ChipArchive& archive, const QByteArray& image, const QString& chip,
                                           const QString& type)
{
    QList<SiteMatch> matches;
    if (IsBlankImage(image)) return matches;
    QHash<QString, SiteEntry> newest;
    QHash<QString, SiteEntry> sameBytes;
    if (!NewestOfEachSite(archive, chip, newest, sameBytes, ChipArchive::Sha256(image))) return std::nullopt;
    if (newest.isEmpty()) return matches;
    SiteStore sites(archive);
    const auto revisions = sites.List();
    if (!revisions) return std::nullopt;
    QHash<QString, SiteRevision> siteOf;
    for (const SiteRevision& site : *revisions) siteOf.insert(site.site, site);

    // The chip's content is decoded once for each type the sites' records are read as.
    QHash<QString, std::optional<RecordContent>> chipContent;
    for (auto it = newest.cbegin(); it != newest.cend(); ++it) {
        if (!siteOf.contains(it.key())) continue;
        SiteMatch match{siteOf.value(it.key())};
        if (const auto same = sameBytes.constFind(it.key()); same != sameBytes.cend()) {
            match.score = 1;
            match.sameBytes = true;
            match.entry = same->id;
            match.seen = same->time;
            matches.append(match);
            continue;
        }
        const QString readAs = !type.isEmpty() ? type : !it->type.isEmpty() ? it->type : match.site.details.type;
        if (!chipContent.contains(readAs)) chipContent.insert(readAs, ImageContent(image, chip, readAs));
        const std::optional<RecordContent>& onChip = chipContent[readAs];
        if (!onChip || onChip->size() == 0) continue;
        const auto siteImage = archive.Image(it->sha256);
        if (!siteImage) continue;
        const auto atSite = ImageContent(*siteImage, chip, readAs);
        if (!atSite || atSite->size() == 0) continue;
        match.common = atSite->inCommonWith(*onChip);
        match.siteItems = atSite->size();
        match.chipItems = onChip->size();
        const int either = match.siteItems + match.chipItems - match.common;
        const double kept = double(match.common) / match.siteItems;
        const double shared = double(match.common) / either;
        if (kept < ShareOfSiteKept || shared < ShareInCommon) continue;
        match.score = shared;
        match.entry = it->id;
        match.seen = it->time;
        matches.append(match);
    }
    std::sort(matches.begin(), matches.end(), [](const SiteMatch& a, const SiteMatch& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.seen > b.seen;
    });
    return matches;
}
