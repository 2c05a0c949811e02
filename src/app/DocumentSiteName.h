#pragma once
// The name of the document's site ("Lesnaya 12, entrance 2"), read through the archive worker each
// time the site changes and never waited for; Changed says when it is known, or gone.

#include "archive/SiteStore.h"
#include "model/Language.h"

#include <QObject>
#include <QString>

#include <optional>

class Session;

class DocumentSiteName : public QObject {
    Q_OBJECT
public:
    explicit DocumentSiteName(Session& session);

    // Empty while the document has no site, or its details are not known (yet).
    QString Name(Language language) const;

signals:
    void Changed();

private:
    void Look(const QString& site);

    Session& session_;
    std::optional<SiteDetails> details_; // of the document's site
};
