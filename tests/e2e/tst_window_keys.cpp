// The real kavro program on a virtual X display with kavro-sim as its programmer, driven by real
// X keystrokes and clicks (xdotool) as a technician's keyboard and mouse deliver them: the reader
// runs, a key is typed into the apartment table and another touched to the reader, a code and a
// password are typed, the document is saved through the save dialog, and the file holds exactly
// what was entered; after Ctrl+S, Exit asks nothing; an entry left unfinished in one file and a
// wheel notch over the type list leave the next file as it was. With an archive of sites: a chip
// read is named after the site its keys match by one Enter, and Escape at the question before
// writing another site's document leaves the chip as it was.

#include "LinkFakes.h"
#include "SimProcess.h"
#include "VirtualDisplay.h"
#include "app/WindowSession.h"
#include "archive/ArchiveLocation.h"
#include "archive/ArchiveRecorder.h"
#include "archive/ChipArchive.h"
#include "archive/SiteStore.h"
#include "codecs/CodecTables.h"
#include "model/DataFile.h"
#include "model/NewDocument.h"
#include "support/TestFiles.h"
#include "views/StringGrid.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include <functional>
#include <optional>

namespace {

// The real program on the display with kavro-sim behind it, and the hand that drives it.
class DrivenWindow {
public:
    DrivenWindow(VirtualDisplay& display, const WorkingDirectory& dir) : display_(display), dir_(dir) {}
    // SIGTERM ends kavro through its own handler, as Exit does, so the sanitizer's leak check runs.
    ~DrivenWindow()
    {
        kavro_.terminate();
        kavro_.waitForFinished(5000);
    }

    bool start(const QStringList& files = {})
    {
        const QString link = dir_.file("programmer");
        if (!sim_.start({"--link", link})) return false;
        QProcessEnvironment environment = display_.environment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.file("config"));
        // Recovery files and the archive of this run only: what an earlier run left is never
        // announced over the keystrokes.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir_.file("data"));
        kavro_.setProcessEnvironment(environment);
        kavro_.setWorkingDirectory(dir_.path());
        kavro_.setProcessChannelMode(QProcess::ForwardedChannels);
        kavro_.start(QStringLiteral(KAVRO_PATH), QStringList{"--port", link} + files);
        if (!kavro_.waitForStarted(5000)) return false;
        window_.emplace(DisplayedWindow::Find(display_));
        if (!window_->found()) return false;
        Settle();
        return true;
    }
    void click(const QStringList& point, const QString& button = QStringLiteral("1")) { window_->click(point, button); }
    void keys(const QStringList& names) { window_->keys(names); }
    void type(const QString& text) { window_->type(text); }
    // Save of a new document: the file is named in the save dialog; returns once it is written.
    void saveAs(const QString& path)
    {
        keys({"ctrl+s"});
        keys({"ctrl+a"});
        type(path);
        keys({"Return"});
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(path).size() < 12324 && waited.elapsed() < 10000) QThread::msleep(100);
    }
    // Save of a document that has its file: true once the file is written again.
    bool save(const QString& path)
    {
        const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(earlier, QFileDevice::FileModificationTime))
            return false;
        file.close();
        keys({"ctrl+s"});
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(path).lastModified() <= earlier && waited.elapsed() < 10000) QThread::msleep(100);
        return QFileInfo(path).lastModified() > earlier;
    }
    // Answers the dialog titled `title` (a regular expression) with `keys` once it is shown and
    // has the keyboard; true once that dialog is gone.
    bool answer(const QString& title, const QStringList& keys)
    {
        const auto shown = [this, &title] {
            return display_.xdotool({"search", "--onlyvisible", "--name", title})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        const auto within = [](const std::function<bool()>& condition) {
            QElapsedTimer waited;
            waited.start();
            while (!condition() && waited.elapsed() < 15000) QThread::msleep(100);
            return condition();
        };
        if (!within([&] { return !shown().isEmpty(); })) return false;
        const QString dialog = shown().first();
        if (!within([&] { return display_.xdotool({"getwindowfocus"}) == dialog; })) return false;
        window_->keys(keys);
        return within([&] { return !shown().contains(dialog); });
    }
    QString title() const { return window_->title(); }
    bool hasKeyboard() const { return window_->hasKeyboard(); }
    SimProcess& sim() { return sim_; }
    // True when the program ends by itself within `ms` with status 0, as after an Exit that asked nothing.
    bool endsWithin(int ms)
    {
        return kavro_.waitForFinished(ms) && kavro_.exitStatus() == QProcess::NormalExit && kavro_.exitCode() == 0;
    }

private:
    VirtualDisplay& display_;
    const WorkingDirectory& dir_;
    SimProcess sim_;
    QProcess kavro_;
    std::optional<DisplayedWindow> window_;
};

// Where a control of the laid-out window sits, in window coordinates.
QStringList PointIn(const WindowSession& layout, QWidget* widget, QPoint point)
{
    return PointInWindow(layout.form.get(), widget, point);
}
QStringList CentreOf(const WindowSession& layout, QWidget* widget)
{
    return PointIn(layout, widget, widget->rect().center());
}
QStringList CellOf(const WindowSession& layout, StringGrid* grid, int column, int row)
{
    return PointIn(layout, grid->viewport(), grid->CellRect(column, row).center());
}

// The first byte where `file` differs from `want`, as "offset N: xx, expected yy"; empty when equal.
QString FirstDifference(const QByteArray& file, const QByteArray& want)
{
    if (file.size() != want.size()) return QStringLiteral("size %1, expected %2").arg(file.size()).arg(want.size());
    for (qsizetype offset = 0; offset < want.size(); ++offset)
        if (file[offset] != want[offset])
            return QStringLiteral("offset %1: %2, expected %3")
                .arg(offset)
                .arg(quint8(file[offset]), 2, 16, QLatin1Char('0'))
                .arg(quint8(want[offset]), 2, 16, QLatin1Char('0'));
    return {};
}

// The visible windows of the display whose title matches the regular expression `title`.
QStringList VisibleWindows(const VirtualDisplay& display, const QString& title)
{
    return display.xdotool({"search", "--onlyvisible", "--name", title}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using Key = std::array<std::uint8_t, 4>;

// A T150 controller's record holding `keys` in its first slots.
std::unique_ptr<IntercomStore> T150Record(const QList<Key>& keys)
{
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    ApplyNewDocument(*store, TDeviceType::T150);
    for (qsizetype slot = 0; slot < keys.size(); ++slot) store->Record.KeySlots[slot].bytes = keys[slot];
    store->Record.KeyCounter = std::uint16_t(keys.size());
    return store;
}

// The 24C16 of a T150 controller holding `keys`, as the chip image.
QByteArray T150Chip(const QList<Key>& keys)
{
    const QByteArray image = DumpLayoutFor(TDeviceType::T150)->encode(*T150Record(keys));
    return image + QByteArray(2048 - image.size(), '\xFF');
}

const QList<Key> LesnayaKeys{{0x1A, 0x2B, 0x3C, 0xFF}, {0x4D, 0x5E, 0x6F, 0xFF}};
const QList<Key> PushkinaKeys{{0x71, 0x72, 0x73, 0xFF}, {0x74, 0x75, 0x76, 0xFF}, {0x77, 0x78, 0x79, 0xFF}};

// The archive kavro finds in its data folder `dir/data`, made ready to be filled before kavro starts.
ArchiveLocation ArchiveOf(const WorkingDirectory& dir)
{
    QDir().mkpath(dir.file("data/kavro"));
    return ParseArchiveLocation(dir.file("data/kavro/archive.sqlite"));
}

// Each site of the archive with one earlier read of its chip, in the order given; their identifiers.
QStringList ArchiveOfSites(const WorkingDirectory& dir, const QList<std::pair<QString, QList<Key>>>& sites)
{
    ChipArchive archive(ArchiveOf(dir));
    QStringList made;
    for (const auto& [address, keys] : sites) {
        const auto site = SiteStore(archive).Add({address, {}, TypeText(TDeviceType::T150), {}});
        if (!site) return {};
        ArchiveEntry read;
        read.chip = QStringLiteral("24C16");
        read.type = TypeText(TDeviceType::T150);
        read.source = ArchiveSource::Read;
        read.site = site->site;
        if (!archive.Add(read, T150Chip(keys)).ok()) return {};
        made << site->site;
    }
    return made;
}

const QString MessageBox = QStringLiteral("^Message$");

} // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void anEntryLeftUnfinishedAndTheWheelNeverChangeTheNextFile()
    {
        WorkingDirectory dir;
        WindowSession layout;
        QVERIFY(QTest::qWaitForWindowActive(layout.form.get()));
        // A PKU-630 file to begin with and a T150 file to open next, both as New makes them.
        layout.NewDocument(TDeviceType::PKU630);
        const QString from = dir.file("from.kvr");
        WriteAll(from, DataFileBytes(layout.Record()));
        QApplication::processEvents(); // the page just shown is laid out before its field is located
        const QStringList generalCode = CentreOf(layout, layout.Find("MaskEdit4"));
        layout.NewDocument(TDeviceType::T150);
        const QString to = dir.file("to.kvr");
        WriteAll(to, DataFileBytes(layout.Record()));
        QApplication::processEvents();
        const QStringList typeList = CentreOf(layout, layout.Find("CBox2"));
        const QStringList nextGeneralCode = CentreOf(layout, layout.Find("MaskEdit3"));

        VirtualDisplay display;
        QVERIFY(display.start());
        DrivenWindow kavro(display, dir);
        QVERIFY(kavro.start({from}));
        kavro.click(generalCode);
        kavro.keys({"Home"});
        kavro.type("1357"); // no Enter
        kavro.keys({"ctrl+o"});
        kavro.keys({"alt+n"}); // the typing is not saved
        kavro.keys({"ctrl+a"});
        kavro.type(to);
        kavro.keys({"Return"});
        QTRY_VERIFY_WITH_TIMEOUT(kavro.title().endsWith("to.kvr"), 5000);

        kavro.click(typeList, "5"); // one notch of the wheel over the type list
        QVERIFY(kavro.title().endsWith("to.kvr"));

        // The user goes on in the T150 file: a click on its general code takes the focus from
        // where it was left in the PKU-630 page.
        kavro.click(nextGeneralCode);
        QVERIFY(kavro.save(to)); // the opened file is written again, as it is now
        // The T150 file exactly as it was written: its general code is not the digits typed into
        // the PKU-630 field.
        const TIntercomData& expected = layout.Record();
        QCOMPARE(FirstDifference(ReadAll(to), DataFileBytes(expected)), QString());
    }

    // The release of Ctrl+S reaches the code cell after the save; it changes no byte, so the
    // document stays saved and Exit closes the program without the save-first question.
    void afterCtrlSExitAsksNothing()
    {
        WorkingDirectory dir;
        WindowSession layout;
        layout.NewDocument(TDeviceType::T150);
        QVERIFY(QTest::qWaitForWindowActive(layout.form.get()));
        const QString path = dir.file("lesnaya5.kvr");
        WriteAll(path, DataFileBytes(layout.Record()));
        auto* grid = layout.Find<StringGrid>("SGrid1");
        const QStringList exitButton = CentreOf(layout, layout.Find("ToolButton10"));

        VirtualDisplay display;
        QVERIFY(display.start());
        DrivenWindow kavro(display, dir);
        QVERIFY(kavro.start({path}));
        kavro.click(CellOf(layout, grid, 1, 3));
        kavro.type("0457"); // code 2
        QVERIFY(kavro.save(path));
        Settle();
        kavro.click(exitButton);
        QVERIFY2(kavro.endsWithin(10000), "Exit asked a question after Ctrl+S or did not end");
        TIntercomData& expected = layout.Record();
        expected.Codes[2] = 0x0457;
        expected.CodeCounter += 1;
        QCOMPARE(FirstDifference(ReadAll(path), DataFileBytes(expected)), QString());
    }

    void keysCodesAndAPasswordTypedUnderXAreSavedByteForByte()
    {
        // Where the controls sit: the same window laid out here, as it is on the display.
        WindowSession layout;
        layout.NewDocument(TDeviceType::T150);
        QVERIFY(QTest::qWaitForWindowActive(layout.form.get())); // laid out as a shown window is
        auto* grid = layout.Find<StringGrid>("SGrid1");
        const auto cell = [&](int column, int row) { return CellOf(layout, grid, column, row); };

        VirtualDisplay display;
        QVERIFY(display.start());
        WorkingDirectory dir;
        DrivenWindow kavro(display, dir);
        QVERIFY(kavro.start());
        kavro.keys({"ctrl+n"}); // a new T150 document
        kavro.click(CentreOf(layout, layout.Find("ToolButton5")));
        kavro.click(cell(2, 1));
        kavro.type("1a2b3c");              // slot 0; the cursor moves on to slot 1
        kavro.sim().command("key 0A0B0C"); // touched to the reader: slot 1
        Settle();
        kavro.click(cell(1, 3));
        kavro.type("0457"); // code 2
        kavro.click(cell(1, 6));
        kavro.type("9999"); // code 5, taken back by Ctrl+Z: the file holds none of it
        Settle();
        kavro.keys({"ctrl+z"});
        Settle();
        kavro.click(CentreOf(layout, layout.Find("MaskEdit2")));
        kavro.keys({"Home"});
        kavro.type("1234");
        kavro.keys({"Return"});

        const QString saved = dir.file("typed.kvr");
        kavro.saveAs(saved);

        TIntercomData& expected = layout.Record();
        expected.KeySlots[0].bytes = {0x3C, 0x2B, 0x1A, 0xFF};
        expected.KeySlots[1].bytes = {0x0A, 0x0B, 0x0C, 0xFF};
        expected.KeyCounter += 2;
        expected.Codes[2] = 0x0457;
        expected.CodeCounter += 1;
        expected.SystemPassword = 0x1234;
        QCOMPARE(FirstDifference(ReadAll(saved), DataFileBytes(expected)), QString());
    }

    // A click between "85" and "27" of the service password 8527 and 1111 typed stored 8511.
    void aClickInTheMiddleOfAPasswordAndTheDigitsTypedReplaceItWhole()
    {
        WorkingDirectory dir;
        WindowSession layout;
        QVERIFY(QTest::qWaitForWindowActive(layout.form.get()));
        layout.NewDocument(TDeviceType::T150);
        layout.Record().ServicePassword = 0x8527;
        const QString file = dir.file("lesnaya5.kvr");
        WriteAll(file, DataFileBytes(layout.Record()));
        layout.form->PageControl1Change();
        QApplication::processEvents();
        auto* password = layout.Find<QLineEdit>("MaskEdit1");
        password->setCursorPosition(2);
        const QStringList between =
            PointIn(layout, password, password->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());

        VirtualDisplay display;
        QVERIFY(display.start());
        DrivenWindow kavro(display, dir);
        QVERIFY(kavro.start({file}));
        kavro.click(between);
        kavro.type("1111");
        kavro.keys({"Return"});
        QVERIFY(kavro.save(file));
        TIntercomData& expected = layout.Record();
        expected.ServicePassword = 0x1111;
        QCOMPARE(FirstDifference(ReadAll(file), DataFileBytes(expected)), QString());
    }

    // On the PKU-618 page with no reader on, Ctrl+O from the concierge field showed the reader
    // message (the Ctrl press counted as a key) instead of the open dialog.
    void ctrlOFromTheConciergeFieldWithoutAReaderOpensTheOpenDialog()
    {
        WorkingDirectory dir;
        WindowSession layout;
        QVERIFY(QTest::qWaitForWindowActive(layout.form.get()));
        layout.NewDocument(TDeviceType::PKU618);
        const QString file = dir.file("pku618.kvr");
        WriteAll(file, DataFileBytes(layout.Record()));
        QApplication::processEvents();
        const QStringList concierge = CentreOf(layout, layout.Find("MaskEdit7"));

        VirtualDisplay display;
        QVERIFY(display.start());
        DrivenWindow kavro(display, dir);
        QVERIFY(kavro.start({file}));
        const QString openDialog = QStringLiteral("^Открыть файл для записи в программатор$");
        const QString message = QStringLiteral("^(Ошибка|Error)$");
        kavro.click(concierge);
        kavro.keys({"ctrl+o"});
        QTRY_VERIFY_WITH_TIMEOUT(!VisibleWindows(display, openDialog).isEmpty(), 5000);
        QVERIFY(VisibleWindows(display, message).isEmpty());
        kavro.keys({"Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindows(display, openDialog).isEmpty(), 5000);
        QVERIFY(VisibleWindows(display, message).isEmpty());
        QVERIFY(kavro.title().endsWith("pku618.kvr"));
    }

    void altChordsInAKeyCellAreNeverKeyInputAndF10ReachesTheMenus()
    {
        WindowSession layout;
        layout.NewDocument(TDeviceType::T150);
        QVERIFY(QTest::qWaitForWindowActive(layout.form.get()));
        auto* grid = layout.Find<StringGrid>("SGrid1");
        const auto cell = [&](int column, int row) { return CellOf(layout, grid, column, row); };

        VirtualDisplay display;
        QVERIFY(display.start());
        WorkingDirectory dir;
        DrivenWindow kavro(display, dir);
        QVERIFY(kavro.start());
        kavro.keys({"F10", "Down", "Return"}); // File > New: a new T150 document
        kavro.click(CentreOf(layout, layout.Find("ToolButton5")));
        // Half-way through a key the File menu opens and closes: the unfinished entry is dropped
        // as on leaving the cell, and the second Escape gives the keyboard back to the cell.
        kavro.click(cell(2, 1));
        kavro.type("1a2");
        const auto openAndLeaveTheFileMenu = [&kavro] {
            for (const char* key : {"alt+f", "Escape", "Escape"}) kavro.keys({key}); // each seen on the screen
        };
        openAndLeaveTheFileMenu();
        kavro.type("1a2b3c"); // slot 0
        kavro.click(cell(2, 1));
        openAndLeaveTheFileMenu(); // the stored key stays
        kavro.click(cell(3, 1));
        kavro.type("0a0");
        kavro.keys({"alt+b"}); // no menu has B: it is neither a digit nor the end of the entry
        kavro.type("b0c");     // slot 1

        const QString saved = dir.file("keys.kvr");
        kavro.saveAs(saved);

        TIntercomData& expected = layout.Record();
        expected.KeySlots[0].bytes = {0x3C, 0x2B, 0x1A, 0xFF};
        expected.KeySlots[1].bytes = {0x0C, 0x0B, 0x0A, 0xFF};
        expected.KeyCounter += 2;
        QCOMPARE(FirstDifference(ReadAll(saved), DataFileBytes(expected)), QString());
    }

    // The chip read again after a key was added: the question shows its building first, though
    // the other building's address comes first in the list of sites, and Enter names it.
    void aChipReadIsNamedAfterTheSiteItsKeysMatchWithEnter()
    {
        WorkingDirectory dir;
        const QStringList sites = ArchiveOfSites(dir, {{"Pushkina 10", PushkinaKeys}, {"Zelenaya 7", LesnayaKeys}});
        QCOMPARE(sites.size(), 2);
        const QByteArray chip = T150Chip(LesnayaKeys + QList<Key>{{0x10, 0x20, 0x30, 0xFF}});

        VirtualDisplay display;
        QVERIFY(display.start());
        DrivenWindow kavro(display, dir);
        kavro.sim().prepareChip(QStringLiteral("24C16"), chip);
        QVERIFY(kavro.start());
        kavro.keys({"ctrl+r"});
        QVERIFY(kavro.answer(MessageBox, {"Return"})); // the chip is in
        QVERIFY(kavro.answer(QStringLiteral("^The chip's site$"), {"Return"}));
        QTRY_VERIFY2_WITH_TIMEOUT(kavro.title().endsWith(QStringLiteral(" — Zelenaya 7")), qPrintable(kavro.title()),
                                  10000);
        QTRY_VERIFY(kavro.hasKeyboard()); // the technician's next keys go to the document

        ChipArchive archive(ArchiveOf(dir));
        const auto zelenaya = archive.List({{}, {}, sites[1]});
        QVERIFY(zelenaya && zelenaya->size() == 2);
        QCOMPARE(zelenaya->first().source, ArchiveSource::Read);
        QCOMPARE(archive.Image(zelenaya->first().sha256), std::optional<QByteArray>(chip));
    }

    // Pushkina's file opened and written into Lesnaya's chip: the write stops at the question
    // before the first page, and Escape (No) leaves the chip as it was and is journalled.
    void anotherSitesDocumentIsNotWrittenWhenTheQuestionIsAnsweredNo()
    {
        WorkingDirectory dir;
        const QStringList sites = ArchiveOfSites(dir, {{"Lesnaya 12", LesnayaKeys}, {"Pushkina 10", PushkinaKeys}});
        QCOMPARE(sites.size(), 2);
        const QString pushkina = dir.file("pushkina10.kvr");
        WriteAll(pushkina, DataFileBytes(T150Record(PushkinaKeys)->Record));
        const QByteArray lesnaya = T150Chip(LesnayaKeys);

        VirtualDisplay display;
        QVERIFY(display.start());
        DrivenWindow kavro(display, dir);
        kavro.sim().prepareChip(QStringLiteral("24C16"), lesnaya);
        QVERIFY(kavro.start({pushkina}));
        kavro.keys({"ctrl+w"});
        QVERIFY(kavro.answer(MessageBox, {"Return"})); // the chip is in
        QVERIFY(kavro.answer(MessageBox, {"Escape"})); // write into Lesnaya's chip all the same? No
        QTRY_VERIFY(kavro.hasKeyboard());

        ChipArchive archive(ArchiveOf(dir));
        QList<JournalEntry> refused;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto journal = archive.JournalEntries();
                refused.clear();
                for (const JournalEntry& row : journal.value_or(QList<JournalEntry>{}))
                    if (row.operation == JournalOperation::OtherSite) refused << row;
                return !refused.isEmpty();
            }(),
            10000);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0].result, JournalResult::Refused);
        QCOMPARE(refused[0].site, sites[0]);
        QCOMPARE(FirstDifference(ReadAll(kavro.sim().chipFile(QStringLiteral("24C16"))), lesnaya), QString());
    }
};

int main(int argc, char* argv[])
{
    VirtualDisplay::SkipUnlessAvailable();
    QApplication application(argc, argv);
    WindowKeysTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_keys.moc"
