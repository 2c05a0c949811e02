/*
 * Opens the chip archive and its recorder lazily, each on first request, so a command that never
 * touches the archive never opens it. recorder() builds on archive(), and site() resolves a --site
 * text through the archive's site store, turning an unusable archive, an unknown name or an
 * ambiguous address into a report with an exit status.
 */
#include "cli/CliArchive.h"

#include "archive/SiteStore.h"
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"

#include <QTextStream>

ChipArchive& CliArchive::archive()
{
    if (!archive_) archive_ = std::make_unique<ChipArchive>(ArchiveLocationFromEnvironment());
    return *archive_;
}

ArchiveRecorder& CliArchive::recorder()
{
    // The recorder's failure callback only prints a warning, naming the fallback file when the
    // image was kept there, so a failing archive never ends the command.
    if (!recorder_)
        recorder_ = std::make_unique<ArchiveRecorder>(archive(), [](const QString& failure, const QString& keptIn) {
            QTextStream err(stderr);
            err << "kavro-cli: warning: " << failure << '\n';
            if (!keptIn.isEmpty()) err << "kavro-cli: the image was kept in " << keptIn << " instead\n";
        });
    return *recorder_;
}

std::optional<QString> CliArchive::site(const QString& text, bool needed, int* status)
{
    *status = ExitDone;
    // An empty text is an empty site, and the archive is not opened for it.
    if (text.isEmpty()) return QString();
    const auto named = SiteStore(archive()).Named(text);
    if (!named) {
        if (!needed) {
            QTextStream(stderr) << "kavro-cli: warning: " << archive().lastFailure() << "; the site '" << text
                                << "' is not recorded\n";
            return QString();
        }
        *status = Fail(ExitDeviceFailure, archive().lastFailure());
        return std::nullopt;
    }
    // One match gives its identifier; none or several both refuse with status 2, listing each
    // candidate's identifier and name.
    if (named->size() == 1) return named->first().site;
    QString message = named->isEmpty()
                          ? QStringLiteral("the chip archive %1 holds no site '%2' (kavro-cli site list shows them)")
                                .arg(archive().location().displayName(), PrintableText(text))
                          : QStringLiteral("'%1' is the address of %2 sites in the chip archive %3; name one by its "
                                           "identifier:")
                                .arg(PrintableText(text))
                                .arg(named->size())
                                .arg(archive().location().displayName());
    for (const SiteRevision& site : *named)
        message += QStringLiteral("\n  %1\t%2").arg(site.site, PrintableText(SiteName(site.details, CliLanguage)));
    *status = Fail(ExitInputRefused, message);
    return std::nullopt;
}
