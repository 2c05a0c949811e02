#pragma once
// Which site a chip's content is of: the sites whose entries hold the same bytes, then those whose
// newest record of the same chip shares its keys and codes (a chip read again after keys were
// added or removed is still its building's). Each with a score and a reason a technician reads.

#include "archive/SiteStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct SiteMatch {
    SiteRevision site; // its newest revision
    double score = 0;  // 1 for the same bytes; the share of keys and codes in common otherwise
    QDateTime seen{};  // when the entry matched was made: when the chip was last seen there
    qint64 entry = 0;  // the entry matched
    bool sameBytes = false;
    int common = 0;    // keys and codes in common, by record
    int siteItems = 0; // keys and codes of the entry matched
    int chipItems = 0; // keys and codes of the content
};

// "the same bytes as entry 12" or "9 of the site's 10 keys and codes, and 5 more", in `language`.
QString MatchReason(const SiteMatch& match, Language language);

// The content `image` of a `chip`, a record of `type` (a type's list text; empty: each site's
// entry is read as its own type, or else as the site's). A blank chip matches no site. Best
// first; only sites it plausibly belongs to: the same bytes, or at least half of the keys and
// codes the site had and a quarter of all the two hold. Nothing when the archive failed.
std::optional<QList<SiteMatch>> MatchSites(ChipArchive& archive, const QByteArray& image, const QString& chip,
                                           const QString& type);
