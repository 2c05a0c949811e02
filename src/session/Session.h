#pragma once
// The state the window shares with its pages, editors and commands, which take it by reference:
// the one record with its undo steps, the document's file, the current controller type, the
// SmallIButton flag, the language, the key capture targets, the reader state and the options a
// command reads. It needs no widget, so the pages and editing rules build on it while the window
// above wires them together. Who must react to a change listens to its signal; edits of the
// record are announced with MarkModified. Whether the document is modified follows from the
// record itself, never from the keys pressed.

#include "model/IntercomData.h"
#include "model/KeyIdentifier.h"
#include "model/Language.h"
#include "model/TableSpecs.h"
#include "model/TypeCatalogue.h"
#include "session/DocumentFile.h"
#include "session/EditSteps.h"

#include <QObject>

#include <memory>
#include <optional>

class ArchiveWorker;
class Prompts;

enum class ReaderState { Off, TouchMemory, Rfid };

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(Prompts& prompts);
    ~Session() override;

    static constexpr int HistorySteps = 200;

    IntercomStore& Store() { return *store_; }
    const IntercomStore& Store() const { return *store_; }
    // The record's edits as undo steps, with the state its file holds.
    EditSteps& Steps() { return steps_; }
    // The document holds changes its file does not: the record differs from what was last opened
    // or saved, or it came from no file (a chip read, an archive entry) and was not saved since.
    // ModifiedChanged announces a change of it once the edit has become a step.
    bool Modified() const { return !steps_.AtSavedState(); }
    const DocumentState& Document() const { return document_; }
    // The document is the file at `path`, in `format`, holding the data of `type`.
    void AdoptFile(const QString& path, DocumentFormat format, std::optional<TDeviceType> type);
    // The document has no file: the next Save asks for one.
    void ForgetFileName();
    // The filter index the last save dialog was left at.
    void SetSaveFormat(int filterIndex) { document_.SaveFormat = filterIndex; }
    // The site (a building's controller the archive knows) the document is of: its identifier, or
    // empty while it is not known. The guard before a write compares it with the chip's site.
    const QString& DocumentSite() const { return documentSite_; }
    void SetDocumentSite(const QString& site);
    Prompts& Prompter() { return prompts_; }

    // The type the type list shows; set when the list changes, never read back from it.
    std::optional<TDeviceType> CurrentType() const { return type_; }
    void SetCurrentType(std::optional<TDeviceType> type) { type_ = type; }
    // The G300 page shows its DS1995 variant.
    bool SmallIButton() const { return smallIButton_; }
    void SetSmallIButton(bool set) { smallIButton_ = set; }
    Language CurrentLanguage() const { return language_; }
    void SetLanguage(Language language) { language_ = language; }
    // Which control of a page family receives captured keys; all 0 at start.
    InputTargets& Targets() { return inputTargets_; }
    const InputTargets& Targets() const { return inputTargets_; }
    ReaderState Reader() const { return reader_; }
    bool ReaderOn() const { return reader_ != ReaderState::Off; }
    void SetReader(ReaderState reader);
    // The option "Sound": a captured key is acknowledged by a sound.
    bool SoundOn() const { return soundOn_; }
    void SetSoundOn(bool on) { soundOn_ = on; }
    // The option "Verify after write": a completed write is read back and compared.
    bool VerifyAfterWrite() const { return verifyAfterWrite_; }
    void SetVerifyAfterWrite(bool verify) { verifyAfterWrite_ = verify; }
    // The option "Back up the chip before writing": a write first reads and archives the chip.
    bool BackupBeforeWrite() const { return backupBeforeWrite_; }
    void SetBackupBeforeWrite(bool backup) { backupBeforeWrite_ = backup; }
    // The option "Show what a write will change": the user confirms the differences first.
    bool PreviewWrite() const { return previewWrite_; }
    void SetPreviewWrite(bool preview) { previewWrite_ = preview; }
    // The window's chip archive (its chip commands, programmer mode and archive window), worked
    // beside the window's thread with a connection of its own opened at its first call, so that the
    // start-up never waits for a database; its messages follow the language of the moment.
    ArchiveWorker& BackgroundArchive();

    // An edit of the record by a page, a control or a command: the history takes it as a step.
    void MarkModified() { emit ModifiedMarked(); }
    // A key typed into a table goes to the current page's key store, as a key from a reader does.
    void EnterKey(KeyBytes key) { emit KeyEntered(key); }
    // The current page is filled again, with its command states and focus.
    void RefillPage() { emit RefillRequested(); }

signals:
    void ModifiedMarked();
    void ModifiedChanged(bool modified);
    // The document's file changed; an empty path: the document has none.
    void FileNameChanged(const QString& path);
    void DocumentSiteChanged(const QString& site);
    void KeyEntered(KeyBytes key);
    void RefillRequested();
    void ReaderChanged();

private:
    void AnnounceModified();
    void AnnounceFileName(const QString& path);

    std::unique_ptr<IntercomStore> store_; // large: kept off the stack of whoever holds the session
    EditSteps steps_{*store_, HistorySteps};
    bool modified_ = false; // as last announced
    DocumentState document_;
    QString shownFileName_; // as last announced
    QString documentSite_;
    Prompts& prompts_;
    std::optional<TDeviceType> type_;
    bool smallIButton_ = false;
    Language language_ = Language::English;
    InputTargets inputTargets_;
    ReaderState reader_ = ReaderState::Off;
    bool soundOn_ = false;
    bool verifyAfterWrite_ = true;
    bool backupBeforeWrite_ = true;
    bool previewWrite_ = true;
    std::unique_ptr<ArchiveWorker> worker_;
};
