#pragma once
// The question after a chip read in the window: which site (a building's controller) the chip is
// of. The window asks it in a dialog of its own (SiteQuestion); tests answer it from a script.

#include "archive/SiteMatching.h"
#include "model/Language.h"

#include <QList>
#include <QString>

#include <optional>

struct SiteProposal {
    QList<SiteMatch> matches;                 // the sites the chip's content is of, best first
    std::optional<SiteRevision> documentSite; // the site of the document open before the read
    QList<SiteRevision> sites;                // every site, by address
    // The site proposed: the best match, or else the document's; nothing when neither is known.
    std::optional<SiteRevision> proposed() const
    {
        if (!matches.isEmpty()) return matches.constFirst().site;
        return documentSite;
    }
};

// What the technician answered: an existing site, a new one's address, or neither (skipped).
struct SiteAnswer {
    QString site{};       // an existing site's identifier
    QString newAddress{}; // the address of a site to make
    bool skipped() const { return site.isEmpty() && newAddress.isEmpty(); }
};

class SitePrompt {
public:
    virtual ~SitePrompt() = default;
    // One question, the proposal first: confirming it is one key.
    virtual SiteAnswer ask(const SiteProposal& proposal, Language language) = 0;
};
