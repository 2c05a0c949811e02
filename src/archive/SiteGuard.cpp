/*
 * Asks before a write would put one site's document on a chip matched to another site. allows
 * works out both sites within one archive consult, compares their identifiers, and only on a clash
 * calls the injected question and journals the answer. SiteClashText and AskToWriteToOtherSite
 * give the two-language message that a Prompts-based question can show.
 */
#include "archive/SiteGuard.h"

#include "model/Prompts.h"

#include <QLocale>

namespace {

constexpr Bilingual ClashText{
    "Эта микросхема в последний раз была прочитана по адресу %1 (%2); документ — с адреса %3.",
    "This chip was last seen at %1 on %2; the document is from %3."};

constexpr Bilingual WriteAllTheSame{"Всё равно записать документ в эту микросхему?",
                                    "Write the document into this chip all the same?"};

} // namespace

bool AskToWriteToOtherSite(Prompts& prompts, const SiteClash& clash, Language language)
{
    return prompts.message(SiteClashText(clash, language) + QLatin1Char('\n') + WriteAllTheSame.in(language),
                           MessageTitle.in(language), PromptButtons::YesNo, PromptIcon::Warning) == PromptAnswer::Yes;
}

QString SiteClashText(const SiteClash& clash, Language language)
{
    // The locale only sets the language of the month name in "d MMM yyyy"; the time is turned to
    // local time first, so the date is the technician's own day.
    const QLocale locale(language == Language::Russian ? QLocale::Russian : QLocale::English);
    return ClashText.in(language).arg(
        SiteName(clash.chip.site.details, language),
        locale.toString(clash.chip.seen.toLocalTime().date(), QStringLiteral("d MMM yyyy")),
        SiteName(clash.document.details, language));
}

bool SiteGuard::allows(const GuardedWrite& write, const QByteArray& chipContent, ArchiveRecorder& archive)
{
    // Reset on every call, so that clash() tells only of this one.
    clash_.reset();
    std::optional<SiteMatch> chipSite;
    std::optional<SiteRevision> documentSite;
    archive.consult([&](ChipArchive& sites) {
        const auto onChip = MatchSites(sites, chipContent, write.chip, write.type);
        if (!onChip) return false;
        // A chip that matches no site ends the consult as a success; chipSite stays unset and the
        // write is allowed.
        if (onChip->isEmpty()) return true;
        chipSite = onChip->first();
        if (!write.documentSite.isEmpty()) {
            // A site no longer there (a record from elsewhere) is no site: not a failure.
            documentSite = SiteStore(sites).Newest(write.documentSite);
            // Newest gives nothing both when the site is missing and when the read failed; an
            // empty lastFailure() means the former, so the consult still succeeds.
            return documentSite || sites.lastFailure().isEmpty();
        }
        const auto ofDocument = MatchSites(sites, write.document, write.chip, write.type);
        if (!ofDocument) return false;
        if (!ofDocument->isEmpty()) documentSite = ofDocument->first().site;
        return true;
    });
    // Any side unknown, including after a failed consult that set nothing, lets the write go on
    // without a question.
    if (!chipSite || !documentSite || chipSite->site.site == documentSite->site) return true;
    clash_ = SiteClash{*chipSite, *documentSite};
    const bool goOn = ask_(*clash_);
    // The answer is journalled with the SHA-256 of what is on the chip now and the chip's site.
    archive.journal(JournalOperation::OtherSite, write.chip, write.type,
                    goOn ? JournalResult::Confirmed : JournalResult::Refused, ChipArchive::Sha256(chipContent),
                    chipSite->site.site);
    return goOn;
}
