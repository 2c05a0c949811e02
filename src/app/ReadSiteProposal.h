#pragma once
// After a chip read in the window, the site the chip is of. The archive's worker, having kept the
// read, matches its content to the sites beside the window's thread; once the read is shown, the
// technician is asked one question (SitePrompt) with the proposal first: the best matching site,
// or else the site of the document open before the read. The answer names the site of the read's
// entry and of the new document; a new address makes a site of the read's controller type.
// Nothing is asked when the archive could not be used or holds no site yet: the status line then
// says there was none to propose, so a technician who keeps no sites is not asked at every read.

#include "app/SitePrompt.h"
#include "archive/ChipArchive.h"

#include <memory>

class Session;
class StatusLine;

class ReadSiteProposal : public std::enable_shared_from_this<ReadSiteProposal> {
public:
    // `documentSite`: the site of the document open before the read; empty when not known.
    ReadSiteProposal(Session& session, SitePrompt& prompt, StatusLine& status, QString chip, QString documentSite);

    // On the worker's thread, once the read's `entry` is kept (`kept` says where): what to propose.
    void Find(ChipArchive& archive, const ArchiveEntry& entry, const ArchiveResult& kept, const QByteArray& image);
    // On the window's thread: the worker is done with Find.
    void Found();
    // On the window's thread: the read is shown as the new document, or (`shown` false) it is not
    // and nothing is asked.
    void Shown(bool shown);

private:
    void Ask();
    void Name(const SiteAnswer& answer);
    QString NameOf(const QString& site) const;

    Session& session_;
    SitePrompt& prompt_;
    StatusLine& status_;
    QString chip_;
    QString documentSite_;
    bool found_ = false;
    std::optional<bool> shown_;
    // Set by Find.
    bool usable_ = false;
    SiteProposal proposal_;
    QString entryUuid_;
    QString type_;
};
