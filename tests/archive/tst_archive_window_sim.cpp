// The window with kavro-sim behind a real serial port: a programmer unplugged in the middle of a
// write leaves a half-written chip, and the backup the write made first puts the building's keys
// back byte for byte from the archive window. A shared archive server that stops answering never
// freezes the window: its calls wait on the archive's own thread.

#include "MisbehavingProgrammer.h"
#include "SimWindow.h"
#include "ThrowawayCluster.h"
#include "app/ArchiveDialog.h"
#include "archive/ChipArchive.h"
#include "archive/SiteStore.h"
#include "codecs/CodecTables.h"
#include "model/NewDocument.h"
#include "views/StringGrid.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A building's 24C16 as a T150 controller keeps it: two keys.
QByteArray BuildingKeys()
{
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    ApplyNewDocument(*store, TDeviceType::T150);
    store->Record.KeySlots[0].bytes = {0x1A, 0x2B, 0x3C, 0xFF};
    store->Record.KeySlots[7].bytes = {0x4D, 0x5E, 0x6F, 0xFF};
    store->Record.KeyCounter = 2;
    const QByteArray image = DumpLayoutFor(TDeviceType::T150)->encode(*store);
    return image + QByteArray(2048 - image.size(), '\xFF');
}

// A T150 record of another building, with its keys; as a document or as its 24C16's image.
void OtherBuildingKeys(IntercomStore& store)
{
    ResetRecord(store);
    ApplyNewDocument(store, TDeviceType::T150);
    store.Record.KeySlots[0].bytes = {0x71, 0x72, 0x73, 0xFF};
    store.Record.KeySlots[1].bytes = {0x74, 0x75, 0x76, 0xFF};
    store.Record.KeySlots[2].bytes = {0x77, 0x78, 0x79, 0xFF};
    store.Record.KeyCounter = 3;
}

// The images kept in the data folder when the server failed: the local archive's entries and the
// fallback files it could not take.
qsizetype KeptLocally(const QTemporaryDir& data)
{
    ChipArchive local(ParseArchiveLocation(data.filePath("kavro/archive.sqlite")));
    const auto entries = local.List();
    return (entries ? entries->size() : 0) +
           QDir(data.filePath("kavro/archive-fallback")).entryList({"*.bin"}, QDir::Files).size();
}

} // namespace

class ArchiveWindowSimTest : public QObject {
    Q_OBJECT

    // The server of the archive, started for the first case that needs it; empty when none can run.
    std::unique_ptr<ThrowawayCluster> cluster_;
    QString noServer_;

    // The window's archive is the cluster's, its data folder `data`; false (the case skipped) when
    // no server can run.
    bool UseServer(const QTemporaryDir& data)
    {
        if (!cluster_ && noServer_.isEmpty()) {
            cluster_ = std::make_unique<ThrowawayCluster>();
            if (!QSqlDatabase::isDriverAvailable("QPSQL"))
                noServer_ = "the Qt SQL driver QPSQL is not installed";
            else if (!cluster_->start(&noServer_) && noServer_.isEmpty())
                noServer_ = "no PostgreSQL server could be started";
        }
        if (!noServer_.isEmpty()) return false;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const QString location = cluster_->location("postgres", "kavro");
        qputenv("KAVRO_ARCHIVE", location.toUtf8());
        ChipArchive schema(ParseArchiveLocation(location));
        return schema.List().has_value();
    }

private slots:
    void aWriteCutShortByAnUnpluggedProgrammerIsUndoneFromTheBackup()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("KAVRO_ARCHIVE", data.filePath("archive.sqlite").toUtf8());
        SimWindow window;
        const QByteArray buildingKeys = BuildingKeys();
        window.sim.prepareChip(QStringLiteral("24C16"), buildingKeys);
        QVERIFY(window.start());
        window.Find<QAction>("NPreview")->setChecked(true);
        // Replies go through until the backup's sixteen blocks and a few pages of the write are out.
        MisbehavingProgrammer::Fault unplugged;
        unplugged.hangUpAfterBytes = 16 * 128 + 40;
        MisbehavingProgrammer proxy;
        QVERIFY(proxy.start(window.sim.port(), unplugged));
        window.link.ProgrammerPortPath = proxy.port();
        ScriptedPrompts& prompts = window.prompts;
        TForm1& form = *window.form;
        const QString chipFile = window.sim.chipFile(QStringLiteral("24C16"));

        // The wrong building's document; the preview names the keys it would overwrite, and the user goes on.
        form.SelectTypeSilently(TDeviceType::T150);
        form.ANewExecute();
        form.Store().Record.KeySlots[0].bytes = {0x77, 0x66, 0x55, 0xFF};
        prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Yes);
        form.findChild<QAction*>(QStringLiteral("N24c163"))->trigger();
        QVERIFY2(prompts.texts().size() >= 3 && prompts.messages()[1].details.contains("3C 2B 1A"),
                 qPrintable(prompts.texts().join('\n')));
        const QByteArray halfWritten = ReadAll(chipFile);
        QVERIFY(halfWritten != buildingKeys);

        // Plugged in again, the backup goes back through the archive window.
        window.link.ProgrammerPresent = true;
        window.link.ProgrammerPortPath = window.sim.port();
        form.findChild<QAction*>(QStringLiteral("MFile_Archive"))->trigger();
        auto* dialog = form.findChild<ArchiveDialog*>();
        QVERIFY(dialog);
        auto* table = dialog->findChild<QTableView*>(QStringLiteral("ArchiveEntries"));
        QCOMPARE(table->model()->rowCount(), 1);
        table->selectRow(0);
        const int shownBefore = int(prompts.texts().size());
        prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Yes);
        dialog->findChild<QPushButton*>(QStringLiteral("ArchiveRestore"))->click();
        QVERIFY(prompts.allAnswersUsed());
        // The preview of the restore says the keys come back.
        QVERIFY2(prompts.messages()[shownBefore + 1].details.contains("3C 2B 1A"),
                 qPrintable(prompts.messages()[shownBefore + 1].details));
        QCOMPARE(ReadAll(chipFile), buildingKeys);

        // The restore kept what the half-written chip held, too.
        ChipArchive archive(ParseArchiveLocation(data.filePath("archive.sqlite")));
        const auto entries = archive.List();
        QVERIFY(entries);
        QCOMPARE(entries->size(), 2);
        QCOMPARE(archive.Image(entries->at(0).sha256), std::optional<QByteArray>(halfWritten));
        QCOMPARE(entries->at(0).file, QString("archive entry %1").arg(entries->at(1).id));
        QCOMPARE(table->model()->rowCount(), 2);
    }

    // The chip in the socket was last read at one building, the document is another's: the write
    // stops and asks, naming both, and "no" leaves the chip as it was. The building's own document,
    // with a key added, is written without a question.
    void aDocumentOfAnotherSiteIsNotWrittenIntoAChipUnasked()
    {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("KAVRO_ARCHIVE", data.filePath("archive.sqlite").toUtf8());
        const QByteArray buildingKeys = BuildingKeys();
        auto other = std::make_unique<IntercomStore>();
        OtherBuildingKeys(*other);
        {
            ChipArchive archive(ParseArchiveLocation(data.filePath("archive.sqlite")));
            SiteStore sites(archive);
            const QString t150 = TypeText(TDeviceType::T150);
            const auto lesnaya = sites.Add({"Lesnaya 12", "2", t150, {}});
            const auto pushkina = sites.Add({"Pushkina 10", {}, t150, {}});
            QVERIFY(lesnaya && pushkina);
            ArchiveEntry read;
            read.chip = "24C16";
            read.type = t150;
            read.source = ArchiveSource::Read;
            read.site = lesnaya->site;
            QVERIFY(archive.Add(read, buildingKeys).ok());
            read.site = pushkina->site;
            QVERIFY(archive.Add(read, DumpLayoutFor(TDeviceType::T150)->encode(*other)).ok());
        }
        SimWindow window;
        window.sim.prepareChip(QStringLiteral("24C16"), buildingKeys);
        QVERIFY(window.start());
        ScriptedPrompts& prompts = window.prompts;
        TForm1& form = *window.form;
        const QString chipFile = window.sim.chipFile(QStringLiteral("24C16"));

        form.SelectTypeSilently(TDeviceType::T150);
        form.ANewExecute();
        form.Store() = *other;
        prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        form.findChild<QAction*>(QStringLiteral("N24c163"))->trigger();
        QVERIFY(prompts.allAnswersUsed());
        QVERIFY2(prompts.texts().size() == 2 &&
                     prompts.texts()[1].startsWith("This chip was last seen at Lesnaya 12, entrance 2 on ") &&
                     prompts.texts()[1].contains("; the document is from Pushkina 10.\nWrite the document into "
                                                 "this chip all the same?"),
                 qPrintable(prompts.texts().join('\n')));
        QCOMPARE(ReadAll(chipFile), buildingKeys);
        ChipArchive archive(ParseArchiveLocation(data.filePath("archive.sqlite")));
        // The answer is journalled before the chip's content, kept as read for a write not made.
        const auto journal = archive.JournalEntries();
        QVERIFY(journal && journal->size() >= 2);
        QCOMPARE(journal->at(1).operation, JournalOperation::OtherSite);
        QCOMPARE(journal->at(1).result, JournalResult::Refused);
        QCOMPARE(archive.List()->first().source, ArchiveSource::BeforeWriteNotMade);

        // Lesnaya's record read back into the document, a key added: its own site, no question.
        auto own = std::make_unique<IntercomStore>();
        ResetRecord(*own);
        DumpLayoutFor(TDeviceType::T150)->decode(AsImage(buildingKeys), *own, {prompts, Language::English});
        own->Record.KeySlots[3].bytes = {0x10, 0x20, 0x30, 0xFF};
        own->Record.KeyCounter = 3;
        form.Store() = *own;
        const int asked = int(prompts.texts().size());
        prompts.answer(PromptAnswer::Ok);
        form.findChild<QAction*>(QStringLiteral("N24c163"))->trigger();
        QVERIFY(prompts.allAnswersUsed());
        QCOMPARE(prompts.texts().size(), asked + 1);
        QVERIFY(ReadAll(chipFile) != buildingKeys);
    }

    // The write waits for its backup to be kept before the first page goes, but the window goes
    // on meanwhile (a timer of its thread keeps firing) and its status line says what it waits for;
    // the backup ends in the data folder and the write is made.
    void aWriteWaitingForAServerThatStopsAnsweringKeepsTheWindowGoing()
    {
        QTemporaryDir data;
        if (!UseServer(data)) QSKIP(qPrintable(noServer_.isEmpty() ? "the archive's schema was not made" : noServer_));
        SimWindow window;
        const QByteArray buildingKeys = BuildingKeys();
        window.sim.prepareChip(QStringLiteral("24C16"), buildingKeys);
        QVERIFY(window.start());
        TForm1& form = *window.form;
        ScriptedPrompts& prompts = window.prompts;
        const QString chipFile = window.sim.chipFile(QStringLiteral("24C16"));
        form.SelectTypeSilently(TDeviceType::T150);
        form.ANewExecute();

        auto* waitLine = window.Find<QLabel>("StatusArchiveWait");
        int beats = 0;
        bool waitSaid = false;
        QTimer beat;
        beat.setInterval(50);
        connect(&beat, &QTimer::timeout, this, [&] {
            ++beats;
            if (!waitLine->isHidden() && waitLine->text() == QString("Waiting for the chip archive…")) waitSaid = true;
        });
        const auto resume = qScopeGuard([this] { cluster_->resume(); });
        cluster_->pause();
        beat.start();
        prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Ok); // the chip in the socket; the archive's warning
        form.findChild<QAction*>(QStringLiteral("N24c163"))->trigger();
        beat.stop();
        cluster_->resume();

        QVERIFY(waitSaid);
        QVERIFY2(beats > 1, qPrintable(QString::number(beats)));
        QVERIFY(waitLine->isHidden());
        QVERIFY(prompts.allAnswersUsed());
        QVERIFY2(prompts.texts().size() == 2 && prompts.texts()[1].contains("The chip's image was kept in"),
                 qPrintable(prompts.texts().join('\n')));
        QCOMPARE(window.Find<QLabel>("StatusEvent")->text(), QString("Chip 24C16 written and checked"));
        QVERIFY(ReadAll(chipFile) != buildingKeys);
        QCOMPARE(KeptLocally(data), 1);
    }

    // A read is shown at once: its image is handed to the archive's thread, and what the paused
    // server could not take is said once that thread gives up, kept in the data folder.
    void aReadIsShownWhileAServerThatStopsAnsweringIsStillAsked()
    {
        QTemporaryDir data;
        if (!UseServer(data)) QSKIP(qPrintable(noServer_.isEmpty() ? "the archive's schema was not made" : noServer_));
        SimWindow window;
        window.sim.prepareChip(QStringLiteral("24C16"), BuildingKeys());
        QVERIFY(window.start());
        TForm1& form = *window.form;
        ScriptedPrompts& prompts = window.prompts;
        form.SelectTypeSilently(TDeviceType::T150);

        const auto resume = qScopeGuard([this] { cluster_->resume(); });
        cluster_->pause();
        prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Ok); // the chip in the socket; the archive's warning
        form.findChild<QAction*>(QStringLiteral("N24c162"))->trigger();
        // Shown with the server still asked: no warning yet.
        QCOMPARE(window.Find<QLabel>("StatusEvent")->text(), QString("Chip 24C16 read"));
        QCOMPARE(form.findChild<StringGrid*>(QStringLiteral("SGrid1"))->Cell(2, 1), QString("3C 2B 1A"));
        QCOMPARE(prompts.texts().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(prompts.allAnswersUsed(), 60000);
        cluster_->resume();
        QVERIFY2(prompts.texts()[1].contains("The chip's image was kept in"), qPrintable(prompts.texts().join('\n')));
        QCOMPARE(KeptLocally(data), 1);
    }

    // A laptop's window keeps its reads in its own archive and syncs them with the company's
    // server beside the user-interface thread: a server it cannot reach is said on the status
    // line, with since when; one it reaches takes the reads, at start and after each read.
    void aLaptopWindowKeepsReadsHereAndSyncsThemWithTheServer()
    {
        QTemporaryDir data;
        if (!UseServer(data)) QSKIP(qPrintable(noServer_.isEmpty() ? "the archive's schema was not made" : noServer_));
        QCOMPARE(cluster_->sql("postgres", {"CREATE DATABASE laptop"}), QString());
        const ArchiveLocation server = ParseArchiveLocation(cluster_->location("laptop", "kavro"));
        qunsetenv("KAVRO_ARCHIVE");
        const auto forget = qScopeGuard([] { qunsetenv("KAVRO_SYNC"); });
        const auto readChip = [](SimWindow& window) {
            window.prompts.answer(PromptAnswer::Ok); // the chip in the socket
            window.form->findChild<QAction*>(QStringLiteral("N24c162"))->trigger();
            return window.Find<QLabel>("StatusEvent")->text() == QString("Chip 24C16 read");
        };
        qputenv("KAVRO_SYNC",
                QString("postgresql://kavro:Hidden-pw@127.0.0.1:%1/laptop").arg(throwaway::FreePort()).toUtf8());
        {
            SimWindow window;
            window.sim.prepareChip(QStringLiteral("24C16"), BuildingKeys());
            QVERIFY(window.start());
            window.form->SelectTypeSilently(TDeviceType::T150);
            QVERIFY(readChip(window));
            auto* line = window.Find<QLabel>("StatusArchiveSync");
            QTRY_VERIFY_WITH_TIMEOUT(line->text().startsWith("archive: server unreachable since "), 30000);
            QVERIFY2(line->toolTip().contains("postgresql://kavro@127.0.0.1:") &&
                         !line->toolTip().contains("Hidden-pw"),
                     qPrintable(line->toolTip()));
        }
        QCOMPARE(KeptLocally(data), 1);

        qputenv("KAVRO_SYNC", cluster_->location("laptop", "kavro").toUtf8());
        SimWindow window;
        window.sim.prepareChip(QStringLiteral("24C16"), Pattern(2048, 9));
        QVERIFY(window.start());
        window.form->SelectTypeSilently(TDeviceType::T150);
        auto* line = window.Find<QLabel>("StatusArchiveSync");
        const auto onServer = [&server] {
            ChipArchive archive(server);
            return archive.List().value_or(QList<ArchiveEntry>{}).size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), QString("archive: synced"), 30000);
        QCOMPARE(onServer(), 1);
        QVERIFY(readChip(window));
        QTRY_COMPARE_WITH_TIMEOUT(onServer(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(line->text(), QString("archive: synced"), 30000);
        QCOMPARE(KeptLocally(data), 2);
    }
};

QTEST_MAIN(ArchiveWindowSimTest)
#include "tst_archive_window_sim.moc"
