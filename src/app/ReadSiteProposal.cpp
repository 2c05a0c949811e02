#include "app/ReadSiteProposal.h"

#include "app/StatusLine.h"
#include "archive/ArchiveWorker.h"
#include "archive/EntrySites.h"
#include "model/Prompts.h"
#include "session/Session.h"

#include <QApplication>
#include <QTimer>

namespace {
constexpr Bilingual NoSitesYet{"Микросхема %1 прочитана; в архиве ещё нет объектов, предложить нечего",
                               "Chip %1 read; the archive holds no sites yet to propose"};
constexpr Bilingual SiteNamed{"Прочитанная микросхема %1 — с объекта %2", "The chip %1 read is of %2"};
// How soon the question is tried again while another question or a transfer is up.
constexpr int AskAgainAfterMs = 250;
} // namespace

ReadSiteProposal::ReadSiteProposal(Session& session, SitePrompt& prompt, StatusLine& status, QString chip,
                                   QString documentSite)
        : session_(session), prompt_(prompt), status_(status), chip_(std::move(chip)),
          documentSite_(std::move(documentSite))
{
}

void ReadSiteProposal::Find(ChipArchive& archive, const ArchiveEntry& entry, const ArchiveResult& kept,
                            const QByteArray& image)
{
    // An entry kept elsewhere (a fallback file, the local archive instead of the server's) is
    // named when the archive has taken it in, not now.
    if (!kept.ok() || kept.keptElsewhere()) return;
    const auto matches = MatchSites(archive, image, entry.chip, entry.type);
    SiteStore sites(archive);
    const auto all = sites.List();
    if (!matches || !all) return;
    proposal_.matches = *matches;
    proposal_.sites = *all;
    if (!documentSite_.isEmpty()) proposal_.documentSite = sites.Newest(documentSite_);
    entryUuid_ = entry.uuid;
    type_ = entry.type;
    usable_ = true;
}

void ReadSiteProposal::Found()
{
    found_ = true;
    if (shown_.value_or(false)) Ask();
}

void ReadSiteProposal::Shown(bool shown)
{
    shown_ = shown;
    // The read's document is of no site until one is named: not of the document it replaced.
    if (shown) session_.SetDocumentSite({});
    if (shown && found_) Ask();
}

void ReadSiteProposal::Ask()
{
    if (!usable_) return;
    // A command begun since the read (its question, its transfer) is not interrupted: the site is
    // asked once nothing else is.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(AskAgainAfterMs, &session_, [self = shared_from_this()] { self->Ask(); });
        return;
    }
    const Language language = session_.CurrentLanguage();
    if (proposal_.sites.isEmpty()) {
        status_.ShowEvent(NoSitesYet.in(language).arg(chip_));
        return;
    }
    const SiteAnswer answer = prompt_.ask(proposal_, language);
    if (!answer.skipped()) Name(answer);
}

QString ReadSiteProposal::NameOf(const QString& site) const
{
    for (const SiteRevision& known : proposal_.sites)
        if (known.site == site) return SiteName(known.details, session_.CurrentLanguage());
    return site;
}

void ReadSiteProposal::Name(const SiteAnswer& answer)
{
    // Kept by the worker, as the read was: the window does not wait for it.
    struct Outcome {
        QString site;
        QString failure;
    };
    auto outcome = std::make_shared<Outcome>(Outcome{answer.site, {}});
    const SiteDetails newSite{answer.newAddress, {}, type_, {}};
    const QString entry = entryUuid_;
    session_.BackgroundArchive().Post(
        [outcome, newSite, entry](ChipArchive& archive) {
            if (outcome->site.isEmpty()) {
                const auto made = SiteStore(archive).Add(newSite);
                if (!made) {
                    outcome->failure = archive.lastFailure();
                    return;
                }
                outcome->site = made->site;
            }
            if (!NameEntrySite(archive, entry, outcome->site)) outcome->failure = archive.lastFailure();
        },
        [self = shared_from_this(), outcome, address = answer.newAddress] {
            const Language language = self->session_.CurrentLanguage();
            if (!outcome->failure.isEmpty()) {
                self->session_.Prompter().message(outcome->failure, ErrorTitle.in(language), PromptButtons::Ok,
                                                  PromptIcon::Error);
                return;
            }
            self->session_.SetDocumentSite(outcome->site);
            self->status_.ShowEvent(
                SiteNamed.in(language).arg(self->chip_, address.isEmpty() ? self->NameOf(outcome->site) : address));
        });
}
