#include "archive/SiteGuard.h"

#include <QLocale>

namespace {

constexpr Bilingual ClashText{
    "Эта микросхема в последний раз была прочитана по адресу %1 (%2); документ — с адреса %3.",
    "This chip was last seen at %1 on %2; the document is from %3."};

} // namespace

QString SiteClashText(const SiteClash& clash, Language language)
{
    const QLocale locale(language == Language::Russian ? QLocale::Russian : QLocale::English);
    return ClashText.in(language).arg(
        SiteName(clash.chip.site.details, language),
        locale.toString(clash.chip.seen.toLocalTime().date(), QStringLiteral("d MMM yyyy")),
        SiteName(clash.document.details, language));
}

bool SiteGuard::allows(const GuardedWrite& write, const QByteArray& chipContent, ArchiveRecorder& journal)
{
    clash_.reset();
    std::optional<SiteMatch> chipSite;
    std::optional<SiteRevision> documentSite;
    archive_([&](ChipArchive& archive) {
        const auto onChip = MatchSites(archive, chipContent, write.chip, write.type);
        if (!onChip || onChip->isEmpty()) return;
        chipSite = onChip->first();
        if (!write.documentSite.isEmpty()) {
            documentSite = SiteStore(archive).Newest(write.documentSite);
            return;
        }
        if (const auto ofDocument = MatchSites(archive, write.document, write.chip, write.type);
            ofDocument && !ofDocument->isEmpty())
            documentSite = ofDocument->first().site;
    });
    if (!chipSite || !documentSite || chipSite->site.site == documentSite->site) return true;
    clash_ = SiteClash{*chipSite, *documentSite};
    const bool goOn = ask_(*clash_);
    journal.journal(JournalOperation::OtherSite, write.chip, write.type,
                    goOn ? JournalResult::Confirmed : JournalResult::Refused, ChipArchive::Sha256(chipContent),
                    chipSite->site.site);
    return goOn;
}
