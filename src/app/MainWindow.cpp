/*
 * Builds the main window's helpers in dependency order: the session and document commands, the
 * command bars, the pages and their editors, the status line, and then the chip, key and report
 * commands that hold references to them. Handlers mostly forward to these helpers. The Edit-menu
 * and key-file commands go through WhileDataSetShown, which runs them only while the page control
 * is visible. A timer polls the programmer link and refreshes the status line on each tick.
 * Closing goes through ShutDownNotices, which first closes the port and then lets the document
 * commands decide whether the window may close.
 */
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/ArchiveDialog.h"
#include "app/ChipCommands.h"
#include "app/CommandActions.h"
#include "app/CommandBars.h"
#include "app/CompareCommands.h"
#include "app/ConversionCommands.h"
#include "app/DataSetView.h"
#include "app/DocumentSiteMemory.h"
#include "app/DocumentSiteName.h"
#include "app/EditHistory.h"
#include "app/FindKeyDialog.h"
#include "app/KeyCapture.h"
#include "app/KeyFileCommands.h"
#include "app/PageEditors.h"
#include "app/PageLookup.h"
#include "app/RecentMenu.h"
#include "app/PageArea.h"
#include "app/ShutDownNotices.h"
#include "app/SiteQuestion.h"
#include "app/StartHint.h"
#include "app/SoundPlayer.h"
#include "app/StatusFeed.h"
#include "app/StatusLine.h"
#include "archive/ArchiveWorker.h"
#include "dumps/TForm2.h"
#include "programmer/DeviceNotices.h"
#include "programmer/ProgrammerLink.h"
#include "views/PageControl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {
// The caption in both languages; ApplyCaptions picks the one for the current language.
constexpr Bilingual WindowCaption{"Программа KAVRO_PX17", "Program KAVRO_PX17"};
} // namespace

// Members are built in their declaration order, not in the order of this list. sounds_ can bind to
// *ownSounds_ only because ownSounds_ is declared before it. When setup.sounds is given,
// ownSounds_ stays null and is never dereferenced.
TForm1::TForm1(TForm1Setup setup, QWidget* parent)
        : QMainWindow(parent), prompts_(setup.prompts), programmer_(setup.programmer),
          languageIniPath_(setup.languageIniPath), session_(setup.prompts), title_(*this),
          ownSounds_(setup.sounds ? nullptr : std::make_unique<QtSoundPlayer>()),
          sounds_(setup.sounds ? *setup.sounds : *ownSounds_),
          transferProgress_(this, [this] { return session_.CurrentLanguage(); })
{
    setObjectName(QStringLiteral("Form1"));
    // Created before BuildCommands, because the recent-files menu built there takes *documents_.
    // The cast reaches the private DocumentWindow base, which is accessible only from inside the
    // class.
    documents_ =
        std::make_unique<DocumentCommands>(session_, static_cast<DocumentWindow&>(*this), std::move(setup.dumps));
    // Keys entered through the session go the same way as reader keys. Refill requests rebuild the
    // data set, and file name changes go to the title.
    connect(&session_, &Session::KeyEntered, this, &TForm1::InsertKey);
    connect(&session_, &Session::RefillRequested, this, &TForm1::PageControl1Change);
    connect(&session_, &Session::FileNameChanged, this, [this](const QString& path) { title_.SetFileName(path); });
    // siteName_ must exist before the title follows it on the next lines.
    siteMemory_ = std::make_unique<DocumentSiteMemory>(session_);
    siteName_ = std::make_unique<DocumentSiteName>(session_);
    title_.FollowSiteName(*siteName_, session_);
    // Builds actions_, bars_, commands_ and readerButtons_, which the data set view, chip commands
    // and edit history below take by reference.
    BuildCommands();
    // The area becomes the central widget. PageControl1 and startHint_ point into it, and the
    // destructor deletes it.
    auto* area = new PageArea(this);
    setCentralWidget(area);
    PageControl1 = &area->Pages();
    startHint_ = &area->Hint();
    // PageLookup builds every page into the control, so the editors created next can find their
    // grids and fields.
    pages_ = std::make_unique<PageLookup>(*PageControl1, session_);
    editors_ = std::make_unique<PageEditors>(*pages_, session_);
    dataSet_ = std::make_unique<DataSetView>(session_, *pages_, *editors_, *commands_);
    statusLine_ = &StatusLine::InstallOn(*this);
    statusLine_->FollowArchiveWaits(session_);
    // Stays null when no sync server is named.
    sync_ = statusLine_->StartSync(session_);
    // A dialog of the window's own is made only when no prompt was handed in. The host below takes
    // whichever one exists.
    if (!setup.sitePrompt) ownSitePrompt_ = std::make_unique<SiteQuestion>(this);
    chipCommands_ = std::make_unique<ChipCommands>(ChipCommandsHost{
        session_, static_cast<DocumentWindow&>(*this), *documents_, programmer_.link, transferProgress_,
        *readerButtons_, *statusLine_, setup.sitePrompt ? *setup.sitePrompt : *ownSitePrompt_});
    keyCapture_ = std::make_unique<KeyCapture>(session_, *pages_, sounds_, *statusLine_);
    // The default opener asks the desktop to open the file's URL. Its bool result is false when no
    // handler opened it.
    reportCommands_ = std::make_unique<ReportCommands>(
        session_, *pages_,
        setup.openInEditor ? setup.openInEditor
                           : [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        *statusLine_, *siteName_);
    // The reader mode of the frame is not used here.
    programmer_.link.OnReaderFrame = [this](QByteArrayView frame, ReaderModes) { OnReaderFrame(frame); };
    // A lost programmer first resets the reader buttons, then lets discovery report the loss in
    // the current language.
    programmer_.link.OnProgrammerLost = [this](ReaderModes running) {
        readerButtons_->ReaderLost();
        discovery_->OnProgrammerLost(running, session_.CurrentLanguage());
    };
    statusFeed_ = std::make_unique<StatusFeed>(session_, *pages_, *statusLine_);
    // On undo or redo, the restore callback shows the restored data set and selects its type
    // silently, so the type list does not fire CBox2Change.
    editHistory_ =
        new EditHistory({session_, *pages_, (*actions_)[CommandId::Undo], (*actions_)[CommandId::Redo],
                         [this] { dataSet_->ShowRestored([this](TDeviceType type) { SelectTypeSilently(type); }); }},
                        *this);
    findKey_ = new FindKeyDialog(session_, *pages_, this);
    keyFiles_ = std::make_unique<KeyFileCommands>(session_, *documents_);
    // The status line's request to show a duplicate key opens Find key on it.
    connect(statusLine_, &StatusLine::ShowDuplicateRequested, this, &TForm1::AFindKeyExecute);
    compare_ = std::make_unique<CompareCommands>(session_, *documents_, *chipCommands_, *PageControl1, *this);
    compare_->FollowChipMenu(bars_->Menu(MenuId::CompareChip));
    // Three hooks: refill the recent-files menu after the list changes, and tell siteMemory_ about
    // a saved path and an opened path.
    documents_->SetHooks({[this] { recentMenu_->Refill(); }, [this](const QString& path) { siteMemory_->Saved(path); },
                          [this](const QString& path) { siteMemory_->Opened(path); }});
    // The recent-files list is kept in the same ini file as the language flag.
    documents_->UseRecentFiles(languageIniPath_);
    // The host is built each time the command runs, so it carries the language, store and type
    // current at that moment.
    archiveWindow_ = std::make_unique<ArchiveWindowCommand>(
        [this] {
            return ArchiveDialogHost{session_.BackgroundArchive().Access(),
                                     prompts_,
                                     session_.CurrentLanguage(),
                                     session_.Store(),
                                     *PageControl1,
                                     std::bind_front(&TForm1::CurrentType, this),
                                     std::bind_front(&ChipCommands::OpenArchived, chipCommands_.get()),
                                     std::bind_front(&ChipCommands::Restore, chipCommands_.get())};
        },
        *this);
    resize(1270, 760); // fits a 1280 x 800 screen with the desktop's panels

    // Start-up, in its order (the session has made the record empty): device notices, the language
    // flag, the poll timer, the captions, the programmer, and the first controller type without the
    // type change.
    discovery_ = std::make_unique<ProgrammerDiscovery>(programmer_.link, programmer_.ports,
                                                       static_cast<DiscoveryDisplay&>(*this));
    // The close is posted with a zero delay, so it runs after the notice being handled has
    // returned, not inside it.
    shutDown_ = std::make_unique<ShutDownNotices>(
        [this](const DeviceNotice& notice) { discovery_->OnDeviceChange(notice, session_.CurrentLanguage()); },
        [this] { QTimer::singleShot(0, this, &TForm1::close); });
    // Notices start only now, because their callback needs shutDown_ and, through it, discovery_.
    programmer_.notices.start([this](const DeviceNotice& notice) { shutDown_->Take(notice); });
    // The language is read before any caption is applied.
    session_.SetLanguage(ReadLanguageFlag(languageIniPath_));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start(PollPeriodMs);
    // Shown silently, the list's change does not run ComboBox1Change, which would write back the
    // flag that was just read.
    bars_->ShowLanguageSilently(session_.CurrentLanguage());
    ApplyCaptions();
    commands_->AfterStartUp();
    // The programmer-mode command is enabled only if a programmer was found at start-up.
    enableProgrammerMode(discovery_->FindProgrammerAtStartUp(session_.CurrentLanguage()));
    SelectTypeSilently(TDeviceType::T150);
    // The page control stays hidden until a data set is shown. WhileDataSetShown tests exactly
    // this.
    PageControl1->hide();
}


void TForm1::showStatus(const QString& text) { statusLine_->ShowDeviceMessage(text); }


void TForm1::ToolButton11Click()
{
    readerButtons_->StopAll(); // programmer mode needs the port
    // The dialog is modal: exec returns only after it closes, and the poll timer's ticks may still
    // run meanwhile.
    TForm2 dialog(programmer_.link, prompts_, session_.CurrentLanguage(), this,
                  {session_.BackgroundArchive().Access(), session_.BackupBeforeWrite()});
    dialog.exec();
}

void TForm1::MFile_ArchiveClick() { archiveWindow_->Run(); }

void TForm1::Timer1Timer()
{
    // A tick that reads a reply may process events; the timer must not tick inside it.
    Timer1->stop();
    programmer_.link.PollTick();
    RefreshStatusLine();
    Timer1->start();
}

void TForm1::RefreshStatusLine() { statusFeed_->Refresh(); }

// The pages refer to the session: they go first, while it still exists, and no focus change of
// their teardown refreshes the status line.
TForm1::~TForm1()
{
    statusFeed_.reset();
    // takeCentralWidget hands back ownership, so the pages are deleted here. Otherwise QWidget's
    // teardown would delete them after session_ is already destroyed.
    delete takeCentralWidget();
}

void TForm1::BuildCommands()
{
    actions_ = std::make_unique<CommandActions>(*this);
    actions_->ConnectHandlers(*this);
    actions_->ConnectOptions(session_);
    bars_ = std::make_unique<CommandBars>(*this, *actions_);
    recentMenu_ = std::make_unique<RecentMenu>(bars_->Menu(MenuId::Recent), *documents_);
    QToolButton& touchMemory = bars_->TouchMemoryReader();
    QToolButton& rfid = bars_->RfidReader();
    // The clicked signal's checked flag arrives as the handler's pressed argument.
    connect(&touchMemory, &QToolButton::clicked, this, &TForm1::ToolButton5Click);
    connect(&rfid, &QToolButton::clicked, this, &TForm1::ToolButton6Click);
    readerButtons_ = std::make_unique<ReaderButtons>(programmer_.link, touchMemory, rfid, session_);
    connect(&bars_->TypeList(), &QComboBox::currentIndexChanged, this, &TForm1::CBox2Change);
    connect(&bars_->LanguageList(), &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
    // Command states enable and disable the actions, the chip and convert menus and the reader
    // buttons together.
    commands_ = std::make_unique<CommandStates>(
        *actions_,
        CommandMenus{bars_->Menu(MenuId::ReadChip), bars_->Menu(MenuId::WriteChip), bars_->Menu(MenuId::Convert)},
        ReaderControls{touchMemory, rfid});
}

void TForm1::SelectPage(PageId page) { dataSet_->SelectPage(page); }

void TForm1::SelectTypeSilently(std::optional<TDeviceType> type)
{
    // The session changes first, then the list shows the type without firing CBox2Change.
    session_.SetCurrentType(type);
    bars_->ShowTypeSilently(type);
}

void TForm1::SetLanguageListEnabled(bool enabled) { bars_->LanguageList().setEnabled(enabled); }

void TForm1::ShowDataSet() { dataSet_->Show(); }


void TForm1::WhileDataSetShown(const std::function<void()>& command)
{
    // Commands do nothing while the data set is hidden, as it is from start-up until one is shown.
    if (!PageControl1->isHidden()) command();
}
void TForm1::HideDataSet() { dataSet_->Hide(); }
void TForm1::PageControl1Change() { dataSet_->Refill(); }

void TForm1::ApplyCaptions()
{
    const Language language = session_.CurrentLanguage();
    // Qt's own texts are translated first, then the window's own captions, hints and the start
    // hint.
    qtTranslation_.Apply(language);
    title_.SetCaption(WindowCaption.in(language));
    title_.SetSiteName(siteName_->Name(language));
    actions_->ApplyCaptions(language);
    bars_->ApplyCaptions(language);
    PageControl1->ApplyHints(language);
    startHint_->ApplyLanguage(language);
    update();
}


void TForm1::ComboBox1Change()
{
    // Index 0 selects Russian and any other index selects English, so index 1 gives English.
    // Captions are applied before the flag is saved.
    session_.SetLanguage(bars_->LanguageList().currentIndex() == 0 ? Language::Russian : Language::English);
    ApplyCaptions();
    WriteLanguageFlag(languageIniPath_, session_.CurrentLanguage());
}

// The list index is mapped to a type, and the document commands decide what the change does.
void TForm1::CBox2Change() { documents_->CBox2Change(TypeAtIndex(bars_->TypeList().currentIndex())); }


void TForm1::OnReaderFrame(QByteArrayView frame)
{
    // A frame without a key is dropped. Find key is offered the key only when one exists. If Find
    // key is open and takes it, the key is not stored in the page.
    if (const std::optional<KeyBytes> key = KeyOfFrame(frame); key && !findKey_->TakeKeyWhileOpen(*key))
        InsertKey(*key);
}

void TForm1::InsertKey(KeyBytes key)
{
    keyCapture_->InsertKey(key);
    // Refreshed at once, not on the next tick, so the result of the insert shows immediately.
    RefreshStatusLine();
}

void TForm1::AExportKeysExecute()
{
    WhileDataSetShown([this] { keyFiles_->Export(); });
}
void TForm1::AImportKeysExecute()
{
    WhileDataSetShown([this] { keyFiles_->Import(); });
}
void TForm1::ACompareWithExecute()
{
    WhileDataSetShown([this] { compare_->CompareWithFile(); });
}

// Find key starts from a key just refused as a duplicate, to show where its copy is.
void TForm1::AFindKeyExecute()
{
    WhileDataSetShown([this] { findKey_->Open(keyCapture_->OfferedDuplicate()); });
}

void TForm1::RunChipItem(const ChipItem& item) { chipCommands_->Run(item); }

void TForm1::Convert(const ConversionRule& rule)
{
    // Every edit the conversion makes is grouped, so one undo reverts the whole conversion.
    session_.Steps().AsOneStep(
        [&] { RunConversion(rule, session_.Store().Record, static_cast<DocumentWindow&>(*this)); });
}

void TForm1::N6Click() { TAboutBox(this, session_.CurrentLanguage()).exec(); }

void TForm1::closeEvent(QCloseEvent* event)
{
    // The callback's result, FormClose's answer, is passed through Close. A false result keeps the
    // window open.
    event->setAccepted(shutDown_->Close([this] {
        // The port is closed first, also when the user then keeps the window open.
        programmer_.link.ClosePort();
        return documents_->FormClose();
    }));
}
