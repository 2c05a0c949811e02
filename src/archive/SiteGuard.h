#pragma once
// The guard before a write: the chip in the socket is matched to the sites by its content, read
// for the backup, and the document to the sites by its own site or its content. A chip of one
// known site about to get another site's document stops the write with a question naming both;
// the answer is a row of the journal. A chip of the document's own site, a blank chip, a chip of
// no known site or a document of none writes as before.

#include "archive/ArchiveRecorder.h"
#include "archive/SiteMatching.h"

#include <functional>

// A chip of one site, and a document of another.
struct SiteClash {
    SiteMatch chip;
    SiteRevision document;
};

// "This chip was last seen at Lesnaya 12, entrance 2 on 3 Nov; the document is from Pushkina 10."
QString SiteClashText(const SiteClash& clash, Language language);
// Says the clash in a message box and asks whether to write all the same; true writes.
bool AskToWriteToOtherSite(Prompts& prompts, const SiteClash& clash, Language language);

struct GuardedWrite {
    QString chip;
    QString type;         // the controller type's list text; empty for a raw dump
    QByteArray document;  // the image to be written
    QString documentSite; // the document's site when known (its archive entry's); empty: by its content
};

class SiteGuard {
public:
    // `ask` is shown the clash and returns true to write all the same.
    explicit SiteGuard(std::function<bool(const SiteClash&)> ask) : ask_(std::move(ask)) {}

    // Whether the write may replace `chipContent`: asks when the chip is of another site than the
    // document, and journals the answer, through the command's `archive`. An archive that cannot
    // be used guards nothing (said once, as the command's archive failures are): the write goes
    // on, as every chip operation goes on without its archive.
    bool allows(const GuardedWrite& write, const QByteArray& chipContent, ArchiveRecorder& archive);
    // The clash that was asked about in the last call; unset when none was.
    const std::optional<SiteClash>& clash() const { return clash_; }

private:
    std::function<bool(const SiteClash&)> ask_;
    std::optional<SiteClash> clash_;
};
