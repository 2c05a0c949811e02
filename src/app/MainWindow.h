#pragma once
// TForm1, the main window: the composition root that owns the session, the document commands,
// the pages and the command actions, and wires menus, tool bar and lists to them.

#include "app/CommandStates.h"
#include "app/DocumentCommands.h"
#include "app/QtTranslation.h"
#include "app/ReaderButtons.h"
#include "app/ReportCommands.h"
#include "session/Session.h"
#include "app/TransferDialog.h"
#include "app/WindowTitle.h"
#include "programmer/KeyReaders.h"
#include "model/Language.h"
#include "model/Prompts.h"
#include "model/IntercomData.h"
#include "programmer/ProgrammerDiscovery.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class ArchiveWindowCommand;
class BackgroundSync;
class ChipCommands;
class CommandActions;
class CommandBars;
class CompareCommands;
class DataSetView;
class DocumentSiteMemory;
class DocumentSiteName;
class EditHistory;
class FindKeyDialog;
class KeyFileCommands;
class RecentMenu;
class StartHint;
class KeyCapture;
class StatusLine;
class StatusFeed;
class ShutDownNotices;
class SitePrompt;
class SoundPlayer;
class DeviceNotices;
class PageEditors;
class PageLookup;
class PortList;
class ProgrammerLink;
class PageControl;
class QTimer;
struct ChipItem;
struct ConversionRule;

// The programmer link and the outside world discovery looks at.
struct ProgrammerPieces {
    ProgrammerLink& link;
    PortList& ports;
    DeviceNotices& notices;
};

// Everything the window takes from outside, so tests can hand in scripted versions.
struct TForm1Setup {
    Prompts& prompts;
    QString languageIniPath;
    ProgrammerPieces programmer;
    DumpFiles dumps = {};
    SoundPlayer* sounds = nullptr; // nullptr: the window plays through Qt Multimedia
    // Opens the report in the desktop's text editor, false when no program opens it; unset:
    // through the desktop's file handler.
    EditorOpener openInEditor = {};
    // Asks which site a chip read is of; nullptr: the window's own dialog.
    SitePrompt* sitePrompt = nullptr;
};

class TForm1 : public QMainWindow, private DocumentWindow, private DiscoveryDisplay {
    Q_OBJECT
public:
    explicit TForm1(TForm1Setup setup, QWidget* parent = nullptr);
    ~TForm1() override;

    IntercomStore& Store() { return session_.Store(); }
    const DocumentState& Document() const { return session_.Document(); }
    // The document holds changes its file does not.
    bool Modified() const { return session_.Modified(); }
    // The site the document is of; empty while not known.
    const QString& DocumentSite() const { return session_.DocumentSite(); }
    Language CurrentLanguage() const override { return session_.CurrentLanguage(); }
    std::optional<TDeviceType> CurrentType() const override { return session_.CurrentType(); }
    bool SmallIButton() const override { return session_.SmallIButton(); }
    void SetSmallIButton(bool set) { session_.SetSmallIButton(set); }
    const InputTargets& InputTarget() const { return session_.Targets(); }
    CommandStates& Commands() override { return *commands_; }

    // Handlers, named after their control and event.
    void ANewExecute() { documents_->ANewExecute(); }
    void MFile_OpenClick() { documents_->MFile_OpenClick(); }
    // `kavro FILE`: the data file is opened as File > Open opens it.
    void OpenDataFileFromCommandLine(const QString& path) { documents_->OpenDataFileFromCommandLine(path); }
    void ASaveExecute() { documents_->ASaveExecute(); }
    void ASaveAsExecute() { documents_->ASaveAsExecute(); }
    void ACloseExecute() { close(); }
    void CBox2Change();
    void ComboBox1Change();
    void PageControl1Change();
    // The current type's page becomes the active page, shown and filled from a new data set.
    void ShowDataSet() override;
    void N2Click(bool checked) { session_.SetSoundOn(checked); }
    void N6Click();
    // The reader buttons: pressed starts their reader, released stops it.
    void ToolButton5Click(bool pressed) { readerButtons_->Click(KeyReader::TouchMemory, pressed); }
    void ToolButton6Click(bool pressed) { readerButtons_->Click(KeyReader::Rfid, pressed); }
    // Stores a key from a reader frame or the keyboard into the current page.
    void InsertKey(KeyBytes key);
    void N4Click() { reportCommands_->WriteAndOpenReport(); }
    void N5Click() { reportCommands_->FillIndividualCodes(); }
    // Opens the programmer mode (TForm2) modally.
    void ToolButton11Click();
    // File > Archive...: the chip archive's entries, in a window of their own.
    void MFile_ArchiveClick();
    // The key files and the comparison with a file, and Find key, while a data set is shown.
    void AExportKeysExecute();
    void AImportKeysExecute();
    void ACompareWithExecute();
    void AFindKeyExecute();
    // A read or write item of the chip menus.
    void RunChipItem(const ChipItem& item);
    // An item of the conversion menu, undone as one step.
    void Convert(const ConversionRule& rule);

    void ApplyCaptions();
    void Timer1Timer();
    void SelectTypeSilently(std::optional<TDeviceType> type) override;
    // Any edit of the record by the pages and editing rules.
    void MarkModified() { session_.MarkModified(); }
    // The status line from the reader buttons, the key receiver and the document state.
    void RefreshStatusLine();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildCommands();

    void SetLanguageListEnabled(bool enabled) override;
    void HideDataSet() override;
    void ClearSmallIButton() override { session_.SetSmallIButton(false); }
    void SelectPage(PageId page) override;

    void setTitle(const QString& title) override { title_.SetCaption(title); }
    void showStatus(const QString& text) override;
    void enableProgrammerMode(bool enabled) override { commands_->SetEnabled(CommandId::ProgrammerMode, enabled); }
    void OnReaderFrame(QByteArrayView frame);
    // Runs a command of the Edit menu or the key files while a data set is shown.
    void WhileDataSetShown(const std::function<void()>& command);

    Prompts& prompts_;
    ProgrammerPieces programmer_;
    std::unique_ptr<ProgrammerDiscovery> discovery_;
    std::unique_ptr<ShutDownNotices> shutDown_;
    const QString languageIniPath_;
    Session session_;
    QtTranslation qtTranslation_;
    WindowTitle title_;
    std::unique_ptr<CommandActions> actions_;
    std::unique_ptr<CommandBars> bars_;
    std::unique_ptr<CommandStates> commands_;
    std::unique_ptr<DocumentCommands> documents_;
    std::unique_ptr<DocumentSiteMemory> siteMemory_;
    std::unique_ptr<DocumentSiteName> siteName_;
    std::unique_ptr<SoundPlayer> ownSounds_;
    SoundPlayer& sounds_;
    TransferDialogProgress transferProgress_;
    std::unique_ptr<KeyCapture> keyCapture_;
    std::unique_ptr<SitePrompt> ownSitePrompt_;
    std::unique_ptr<ChipCommands> chipCommands_;
    std::unique_ptr<ReportCommands> reportCommands_;
    std::unique_ptr<ReaderButtons> readerButtons_;
    std::unique_ptr<PageLookup> pages_;
    std::unique_ptr<PageEditors> editors_;
    std::unique_ptr<DataSetView> dataSet_;
    std::unique_ptr<StatusFeed> statusFeed_;
    std::unique_ptr<KeyFileCommands> keyFiles_;
    std::unique_ptr<CompareCommands> compare_;
    std::unique_ptr<RecentMenu> recentMenu_;
    std::unique_ptr<ArchiveWindowCommand> archiveWindow_;
    std::unique_ptr<BackgroundSync> sync_; // none when no sync server is named
    EditHistory* editHistory_ = nullptr;
    FindKeyDialog* findKey_ = nullptr;
    StartHint* startHint_ = nullptr;

    StatusLine* statusLine_ = nullptr;
    PageControl* PageControl1 = nullptr;
    QTimer* Timer1 = nullptr;
};
