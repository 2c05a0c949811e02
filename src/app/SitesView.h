#pragma once
// The Sites view of the archive window: the buildings' controllers the archive knows, found by any
// part of their address (letter case ignored), each with when a chip of it was last seen. A site
// selected shows its details, which are revised by saving them (a new revision), both versions when
// they were revised apart in two places, and its history: every chip operation, who made it and
// when, and the keys the chip held. Its newest entry opens as a document in one click.

#include "app/KeyCountChart.h"
#include "app/VersionChoice.h"
#include "archive/ArchiveRecorder.h"
#include "archive/SiteStore.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class SitesView : public QWidget {
    Q_OBJECT
public:
    // `open` opens an entry as a document, as the entries list opens one.
    SitesView(ArchiveAccess archive, Prompts& prompts, Language language, std::function<void(const ArchiveEntry&)> open,
              QWidget* parent);

    // Reads the sites (again) through the address search; the site selected stays selected.
    void Refresh();
    void OpenNewest();
    // Saves the details as typed: a new revision following every version the site has.
    void SaveDetails();

private:
    void SiteSelected();
    void ShowDetails(const SiteDetails& details);
    void ShowHistory();
    SiteDetails TypedDetails() const;
    std::optional<QString> SelectedSite() const;
    void ShowFailure(const QString& text);

    ArchiveAccess archive_;
    Prompts& prompts_;
    Language language_;
    std::function<void(const ArchiveEntry&)> open_;
    // The window's events go on while the archive is asked: a search typed or a site selected
    // meanwhile asks again, and the answer to the older question is dropped.
    int searches_ = 0;
    int selections_ = 0;
    QList<SiteRevision> sites_;          // as listed, by address
    std::optional<SiteHistory> history_; // of the site selected
    QLineEdit* search_ = nullptr;
    QTableWidget* siteTable_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* entrance_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* saveDetails_ = nullptr;
    VersionChoice* versions_ = nullptr;
    QTableWidget* historyTable_ = nullptr;
    KeyCountChart* keyChart_ = nullptr;
    QPushButton* openNewest_ = nullptr;
};
