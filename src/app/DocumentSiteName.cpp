#include "app/DocumentSiteName.h"

#include "archive/ArchiveWorker.h"
#include "session/Session.h"

#include <QPointer>

#include <memory>

DocumentSiteName::DocumentSiteName(Session& session) : session_(session)
{
    connect(&session_, &Session::DocumentSiteChanged, this, &DocumentSiteName::Look);
}

QString DocumentSiteName::Name(Language language) const { return details_ ? SiteName(*details_, language) : QString(); }

void DocumentSiteName::Look(const QString& site)
{
    details_.reset();
    emit Changed();
    if (site.isEmpty()) return;
    // A site the archive does not hold (yet) is not named; an answer for a site the document no
    // longer has is dropped.
    auto found = std::make_shared<std::optional<SiteRevision>>();
    session_.BackgroundArchive().Post([site, found](ChipArchive& archive) { *found = SiteStore(archive).Newest(site); },
                                      [self = QPointer<DocumentSiteName>(this), site, found] {
                                          if (!self || !*found || self->session_.DocumentSite() != site) return;
                                          self->details_ = (*found)->details;
                                          emit self->Changed();
                                      });
}
