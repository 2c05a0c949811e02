#pragma once
// The document commands of the File menu and the type list: New, Open (data file or chip dump),
// Save, Save As, the type change and the save-first question. The document's file and whether it
// is modified are the session's to keep (the record against what its file holds); a command
// cancelled after the save-first question leaves the document, its file and the title exactly as
// they were.

#include "model/Language.h"
#include "model/PageIds.h"
#include "model/Prompts.h"
#include "codecs/ImageFiles.h"
#include "model/IntercomData.h"
#include "model/RecentFiles.h"
#include "model/TypeCatalogue.h"
#include "session/DocumentFile.h"

#include <QString>

#include <functional>

class CommandStates;
class Session;

// What the commands need of the main window.
class DocumentWindow {
public:
    // The type selected in the type list; none while nothing is selected.
    virtual std::optional<TDeviceType> CurrentType() const = 0;
    virtual void SelectTypeSilently(std::optional<TDeviceType> type) = 0;
    virtual Language CurrentLanguage() const = 0;
    virtual void SetLanguageListEnabled(bool enabled) = 0;
    // Selects the current type's page, shows the page control and runs PageControl1Change.
    virtual void ShowDataSet() = 0;
    virtual void HideDataSet() = 0;
    virtual bool SmallIButton() const = 0;
    virtual void ClearSmallIButton() = 0;
    // Makes the page of that object name the active page, without a fill.
    virtual void SelectPage(PageId page) = 0;
    virtual CommandStates& Commands() = 0;

protected:
    ~DocumentWindow() = default;
};

// The chip dump file layer; tests may hand in one that records what it was asked to do.
struct DumpFiles {
    std::function<FileOutcome(const QString& path, std::optional<TDeviceType> type, IntercomStore& store,
                              const DecodeContext& context)>
        importDump = ImportDump;
    std::function<FileOutcome(const QString& path, std::optional<TDeviceType> type, IntercomStore& store,
                              Language language)>
        exportDump = ExportDump;
};

// Who follows the document besides the session: the recent files menu, and the archive that
// keeps the site of each file saved.
struct DocumentHooks {
    std::function<void()> recentChanged;             // the recent files list changed
    std::function<void(const QString& path)> saved;  // the document was written to the file
    std::function<void(const QString& path)> opened; // the document is the file just opened
};

class DocumentCommands {
public:
    DocumentCommands(Session& session, DocumentWindow& window, DumpFiles dumps);

    bool Modified() const;
    void SetHooks(DocumentHooks hooks) { hooks_ = std::move(hooks); }

    // The recent files kept beside `languageIniPath`; the file dialogs start in their last folder.
    void UseRecentFiles(const QString& languageIniPath);
    const RecentFiles& Recent() const { return recent_; }
    // Opens a file of the recent files list as File > Open opens a chosen one.
    void OpenRecent(const RecentFile& file);

    // False when the command is to stop: the user chose Cancel, or chose Yes and the document
    // was not written (save dialog cancelled, write failed).
    bool AskSaveFirst();
    void ANewExecute();
    void MFile_OpenClick();
    // Opens a data file named on the command line as File > Open opens a chosen one: the same
    // save-first question, checks and messages.
    void OpenDataFileFromCommandLine(const QString& path);
    // True when the document was written.
    bool ASaveExecute();
    bool ASaveAsExecute();
    // The user picked entry `type` of the type list, which the list already shows; the document
    // stays of its type until the save-first question is answered.
    void CBox2Change(std::optional<TDeviceType> type);
    // The document part of closing the window: true lets it close.
    bool FormClose() { return AskSaveFirst(); }
    // The record now holds data no file holds (a chip read, an archive entry): the document has
    // no file (the next Save asks for one) and counts as modified until it is saved.
    void AdoptUnsaved();

private:
    // Each returns true when the document was written.
    bool Save();
    // The save dialog starts in `folder`; empty: the last folder used.
    bool SaveAs(const QString& proposedName, const QString& folder = {});
    std::optional<FileDialogChoice> ChooseSaveTarget(const QString& proposedName, const QString& folder);
    // Save As for a document converted to another type since its file was written.
    bool SaveConverted();
    bool WriteDocument(const QString& path, DocumentFormat format);
    // The part of File > Open before the file is chosen; false when the command is to stop.
    bool PrepareOpen();
    void OpenDataFile(const QString& path);
    void OpenChipDump(const QString& path);
    void AdoptFile(const QString& path, DocumentFormat format);
    // The chosen file opens by the format of its filter.
    void OpenChosen(const FileDialogChoice& choice);
    void NoteRecent(const QString& path, DocumentFormat format);
    static void Notify(const std::function<void()>& hook);
    static void Notify(const std::function<void(const QString&)>& hook, const QString& path);
    // The document is another from here on: of no site until one is known, its edits a new history.
    void BeginDocument(bool fromFile);
    void ShowPageOfCurrentType();
    // The PKU-630XE's case: its keys live in the extension slots, which only a chip dump carries.
    bool CurrentTypeUsesExtensionSlots() const;
    void ReturnToRecordsType();
    PromptAnswer Ask(const Bilingual& text, PromptButtons buttons, const Bilingual& title = MessageTitle);
    void ShowError(const Bilingual& text, const QString& detail);

    Session& session_;
    IntercomStore& store_;
    Prompts& prompts_;
    DocumentWindow& window_;
    DumpFiles dumps_;
    FileDialogRequest openDialog_;
    FileDialogRequest saveDialog_;
    DocumentHooks hooks_;
    RecentFiles recent_;
    QString languageIniPath_; // empty: the recent files are not kept
};
