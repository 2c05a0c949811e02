#include "app/DocumentSiteMemory.h"

#include "archive/ArchiveWorker.h"
#include "archive/SavedFileSites.h"
#include "model/TypeCatalogue.h"
#include "session/Session.h"

#include <QFile>
#include <QPointer>

#include <memory>

namespace {

// The SHA-256 of the file's bytes as they are now; empty when it cannot be read.
QString Sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ChipArchive::Sha256(file.readAll());
}

} // namespace

DocumentSiteMemory::DocumentSiteMemory(Session& session) : session_(session)
{
    // A new file name is another document, or the document under another name: either way a site
    // still being looked up for the file it had is not its own any more.
    connect(&session_, &Session::FileNameChanged, this, [this] { ++document_; });
}

void DocumentSiteMemory::Saved(const QString& path)
{
    const QString site = session_.DocumentSite();
    if (site.isEmpty()) return;
    const QString sha256 = Sha256OfFile(path);
    if (sha256.isEmpty()) return;
    // A row the archive cannot take is kept in a fallback file and taken in later, as every row is.
    session_.BackgroundArchive().Post([row = SavedFileRow(sha256, TypeText(session_.CurrentType()), site)](
                                          ChipArchive& archive) { archive.Journal(row); });
}

void DocumentSiteMemory::Opened(const QString& path)
{
    const quint64 document = ++document_;
    const QString sha256 = Sha256OfFile(path);
    if (sha256.isEmpty()) return;
    auto found = std::make_shared<std::optional<QString>>();
    session_.BackgroundArchive().Post(
        [sha256, found](ChipArchive& archive) { *found = SiteOfSavedFile(archive, sha256); },
        [self = QPointer<DocumentSiteMemory>(this), document, found] {
            if (!self || self->document_ != document || !*found || (*found)->isEmpty()) return;
            self->session_.SetDocumentSite(**found);
        });
}
