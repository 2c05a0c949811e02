#pragma once
// File > Archive...: the chip archive's entries, newest first, found by note and controller type,
// fetched as the list is scrolled to them; and beside them the sites (SitesView).
// An entry opens as a new unsaved document, is saved as a dump, goes back to a chip, takes a
// note of any length (a note typed and not saved is saved after a question before another entry
// is shown or the window closes), or is deleted after a question; two entries, or an entry and the document, are compared
// in a list whose rows select the cell on the page. A note changed apart in two places shows
// every version, and keeping one saves it as the note.

#include "app/ArchiveComparison.h"
#include "archive/ArchiveRecorder.h"
#include "model/Language.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class ArchiveEntryModel;
class DifferenceList;
class PageControl;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class SitesView;
class VersionChoice;

struct ArchiveDialogHost {
    // Each call waited for with the window's events going on: a server that stops answering
    // never freezes the window.
    ArchiveAccess archive;
    Prompts& prompts;
    Language language;
    const IntercomStore& document;
    // The page control: where a difference's control is found and selected.
    PageControl& pages;
    std::function<std::optional<TDeviceType>()> documentType;
    // False when the entry did not open as a document (said).
    std::function<bool(const ArchiveEntry&, const QByteArray&)> openAsDocument;
    std::function<void(const ArchiveEntry&, const QByteArray&)> restore;
};

class ArchiveDialog : public QDialog {
    Q_OBJECT
public:
    // Lists nothing until the first Refresh, so that it can be shown before the archive answers.
    ArchiveDialog(ArchiveDialogHost host, QWidget* parent = nullptr);

    // Reads the entries (again) through the filters.
    void Refresh();
    void OpenEntry();
    void SaveEntry();
    void RestoreEntry();
    void SaveNote();
    void DeleteEntry();
    void CompareEntries();
    void CompareWithTheDocument();
    // The difference's control selected on the page, when the page shows it.

protected:
    void done(int result) override;

private:
    QList<ArchiveEntry> SelectedEntries() const;
    // A note typed for the entry the note field shows, and not saved, is saved when the user says so.
    void KeepTypedNote();
    // The one selected entry's image; nothing (and said) when it cannot be had.
    std::optional<std::pair<ArchiveEntry, QByteArray>> SelectedImage();
    std::optional<QByteArray> ImageOf(const ArchiveEntry& entry);
    void SelectionChanged();
    // Every version of the selected entry's note when it was changed apart in two places.
    void ShowNoteVersions(const QList<ArchiveEntry>& selected);
    void OpenAsDocument(const ArchiveEntry& entry);
    // How many entries the list holds, or why it holds none.
    void ShowCount();
    void ShowComparison(const Comparison& comparison);
    void ShowFailure(const QString& text);
    QPushButton* AddButton(const char* name, const Bilingual& caption, void (ArchiveDialog::*action)());

    ArchiveDialogHost host_;
    ArchiveEntryModel* model_ = nullptr;
    QLineEdit* noteFilter_ = nullptr;
    QLineEdit* typeFilter_ = nullptr;
    QTableView* entries_ = nullptr;
    QPlainTextEdit* noteText_ = nullptr;
    VersionChoice* noteVersions_ = nullptr;
    QList<NoteRevision> shownVersions_; // of the selected entry's note, when in conflict
    std::optional<qint64> notedEntry_;  // the entry whose note the note field shows
    QString storedNote_;                // that note as the archive keeps it
    DifferenceList* differences_ = nullptr;
    QLabel* status_ = nullptr;
    QList<QPushButton*> oneEntryButtons_;
    QList<QPushButton*> archiveOnlyButtons_; // of one entry the archive holds, not a fallback file
    QPushButton* compareButton_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    SitesView* sites_ = nullptr;
};

// File > Archive...: one archive window at a time; choosing it again brings that window to the
// front. The window is made for the language and document of the moment it opens.
class ArchiveWindowCommand {
public:
    ArchiveWindowCommand(std::function<ArchiveDialogHost()> host, QWidget& parent)
            : host_(std::move(host)), parent_(parent)
    {
    }

    void Run();

private:
    std::function<ArchiveDialogHost()> host_;
    QWidget& parent_;
    QPointer<ArchiveDialog> open_;
};
