// The window with the programmer behind it: reading a controller's chip into its page, writing
// the document to a chip, the key readers and where a captured key lands, with the in-process
// fake programmer answering.

#include "WindowSession.h"

#include "codecs/CodecTables.h"
#include "codecs/G300Layouts.h"
#include "codecs/ImageFiles.h"
#include "model/NewDocument.h"
#include "programmer/Chips.h"
#include "views/StringGrid.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Dereferences FindChip's result without a check, so it is only for names present in the
// programmer's chip table, such as "24C16" used below.
const ProgrammerChip& ChipNamed(const char* name) { return *FindChip(QString::fromLatin1(name)); }

// A record of `type` as a controller would keep it: one key, in slot 0.
std::unique_ptr<IntercomStore> ControllerRecord(TDeviceType type)
{
    auto store = std::make_unique<IntercomStore>();
    // The record is reset and then given the type's new-document content, so it differs from a
    // fresh document of this type only in the key set below.
    ResetRecord(*store);
    ApplyNewDocument(*store, type);
    // The read tests later expect slot 0 to show as "1A 2B 3C", which is these first three bytes
    // in reverse order.
    store->Record.KeySlots[0].bytes = {0x3C, 0x2B, 0x1A, 0xFF};
    // The counter of one matches the single key placed in slot 0.
    store->Record.KeyCounter = 1;
    return store;
}

// The chip's content for a read of `kind` on `type`, encoded from ControllerRecord.
QByteArray ChipImageFor(ChipKind kind, TDeviceType type)
{
    auto store = ControllerRecord(type);
    if (kind == ChipKind::DS1995) {
        // The DS1995 holds the first hundred codes, the header and 425 keys of the DS1996 records.
        const QByteArray ds1996 = EncodeG300Image(*store);
        const QByteArray ff(8, '\xFF');
        // The pieces add up to a 2048-byte chip: 300 + 4 + 8 + 8 + 1700 + 28. Bytes 300–607 and
        // 616–623 of the DS1996 image are dropped, and FF filler takes their place. The 1700 bytes
        // hold 425 keys of four bytes each.
        return ds1996.left(300) + ff.left(4) + ds1996.mid(608, 8) + ff + ds1996.mid(624, 1700) + QByteArray(28, '\xFF');
    }
    // Every other kind is encoded with the same layout that a read of this kind on this type
    // decodes with, so a read should give back ControllerRecord's content.
    return ReadDecodingFor(kind, type)->layout->encode(*store);
}

// The user presses Escape in the transfer dialog, where the keyboard focus is.
void PressEscapeInTransferDialog(WindowSession& session)
{
    auto* dialog = session.form->findChild<QDialog*>(QStringLiteral("Form3"));
    // QVERIFY in a void helper returns only from the helper, so a missing dialog fails the test
    // but does not stop the calling slot.
    QVERIFY(dialog && dialog->isVisible());
    // The key goes to the focused widget, as a real key press would. It falls back to the dialog
    // itself when nothing inside the dialog has focus.
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
}

// The text of the status line's event label, as the window last set it.
QString StatusEvent(const WindowSession& session) { return session.Find<QLabel>("StatusEvent")->text(); }

QList<std::uint8_t> CommandsSent(const FakeProgrammerPort& port)
{
    QList<std::uint8_t> codes;
    // The command codes of every packet the fake firmware received, in the order they came, so
    // tests can check both counts and order.
    for (const Packet& packet : port.firmware().packets()) codes.append(packet.code);
    return codes;
}

} // namespace

// Each slot builds its own WindowSession with the fake programmer port, queued prompt answers, a
// recording clock and recorded sounds. It then drives the window through menu actions and buttons
// and inspects the port, the record and the prompts.
class ChipCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void aReadDecodesTheChipForTheSelectedTypeAndShowsItAsANewDocument_data()
    {
        // Each row gives a menu action, the controller type, the page and grid the read must show,
        // and the grid column that holds key slot 0 in row 1.
        QTest::addColumn<QString>("action");
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("keyColumn");
        for (const TDeviceType type :
             {TDeviceType::T150, TDeviceType::PKU511, TDeviceType::QS151, TDeviceType::PKU512T})
            QTest::newRow(qPrintable("24C16 " + TypeText(type))) << "N24c162" << type << "TabSheet1"
                                                                 << "SGrid1" << 2;
        QTest::newRow("24C16 LMR 700") << "N24c162" << TDeviceType::LMR702 << "TabSheet2"
                                       << "SGrid2" << 1;
        QTest::newRow("24C16 PKU-618") << "N24c162" << TDeviceType::PKU618 << "TabSheet3"
                                       << "SGrid5" << 1;
        // The 24C16 read for PKU-512S is expected to land on PKU-512S's own page, TabSheet7, and
        // not on the page the 24C64 rows use for other types.
        QTest::newRow("24C16 PKU-512S, converted") << "N24c162" << TDeviceType::PKU512S << "TabSheet7"
                                                   << "SGrid9" << 2;
        QTest::newRow("24C64 PKU-618") << "N24c642" << TDeviceType::PKU618 << "TabSheet3"
                                       << "SGrid5" << 1;
        QTest::newRow("24C64 PKU-630") << "N24c642" << TDeviceType::PKU630 << "TabSheet4"
                                       << "SGrid4" << 2;
        QTest::newRow("24C64 PKU-512S") << "N24c642" << TDeviceType::PKU512S << "TabSheet7"
                                        << "SGrid9" << 2;
        QTest::newRow("24C64 LMR 70x-2680") << "N24c642" << TDeviceType::LMR70x2680 << "TabSheet8"
                                            << "SGrid11" << 1;
        QTest::newRow("DS1995 G300") << "DS19952" << TDeviceType::G300 << "TabSheet6"
                                     << "StringGrid2" << 2;
        QTest::newRow("DS1996 G300") << "DS19962" << TDeviceType::G300 << "TabSheet5"
                                     << "SGrid6" << 2;
    }
    void aReadDecodesTheChipForTheSelectedTypeAndShowsItAsANewDocument()
    {
        QFETCH(QString, action);
        QFETCH(TDeviceType, type);
        QFETCH(QString, page);
        QFETCH(QString, grid);
        QFETCH(int, keyColumn);
        WindowSession session;
        session.ConnectProgrammer();
        // The old file's keys are filled with 0x77, so any of its content left after the read
        // would stand out against the chip's key.
        session.Open(session.WriteDataFile("old.kvr", type, 0x77));
        // The iterator is dereferenced unchecked, so each row's action must name an entry in
        // ChipItems.
        const ChipItem& item = *std::ranges::find_if(ChipItems(), [&](const ChipItem& i) { return action == i.item; });
        // The image is planted in the fake memory of the chip that this menu item reads.
        session.port.memories.memory(ProgrammerChipOf(item)) = ChipImageFor(*item.kind, type);
        // Prompt answers are used in the order they were queued, so the DS1995 row's second answer
        // must follow this one.
        session.prompts.answer(PromptAnswer::Ok); // insert the chip
        // The DS1995 image made here fails its header check: going on with it is asked.
        if (action == "DS19952") session.prompts.answer(PromptAnswer::Ok);
        session.form->RunChipItem(item); // the read itself, whatever state Open left its menu item in
        QVERIFY(session.PageShown(qPrintable(page)));
        // The DS1995 image made here is not sound (the question above); its decoding is the codec's.
        if (action != "DS19952")
            QCOMPARE(session.Find<StringGrid>(qPrintable(grid))->Cell(keyColumn, 1), QString("1A 2B 3C"));
        QCOMPARE(TypeNameText(session.Record()), TypeText(type));
        // The small-iButton flag is expected to be set only after a DS1995 read, and cleared for
        // every other row.
        QCOMPARE(session.form->SmallIButton(), action == "DS19952");
        // A new, unsaved document; the image file is gone.
        QVERIFY(session.Modified() && !session.form->Document().HasFileName);
        QVERIFY(!session.form->windowTitle().contains("old.kvr"));
        // The read's temporary image file must not be left on disk.
        QVERIFY(!QFileInfo::exists(ImageFileName(*item.kind)));
        // Every queued answer was asked for, so no expected prompt was skipped.
        QVERIFY(session.prompts.allAnswersUsed());
    }

    void aReadFirstStopsARunningReader()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::T150);
        // ToolButton5 starts the touch-memory reader, which opens the port; the read must first
        // stop it.
        session.Find<QToolButton>("ToolButton5")->click();
        QVERIFY(session.Find<QToolButton>("ToolButton5")->isChecked() && session.port.isOpen());
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c162");
        const QList<std::uint8_t> sent = CommandsSent(session.port);
        // The packets in order: the reader's start, the idle that stops it, and then the read.
        QCOMPARE(sent.mid(0, 3), (QList<std::uint8_t>{pcStartTouchMemory, pcIdle, pcRead24C16}));
        // The clock records sleeps instead of waiting, so a 100 ms pause taken during the read can
        // be checked without a real delay.
        QVERIFY(session.clock.sleeps.contains(100));
        QVERIFY(!session.Find<QToolButton>("ToolButton5")->isChecked());
        QVERIFY(!session.port.isOpen());
    }

    void aCancelledReadKeepsTheDocumentWithItsFile()
    {
        WindowSession session;
        session.ConnectProgrammer();
        const QString path = session.WriteDataFile("old.kvr", TDeviceType::T150, 0x77);
        session.Open(path);
        // Cancel at the insert-chip prompt ends the read before anything is sent or changed.
        session.prompts.answer(PromptAnswer::Cancel);
        session.Trigger("N24c162");
        // Slot 0 still holds the 0x77 fill from the file that was opened.
        QCOMPARE(session.Record().KeySlots[0].bytes[0], 0x77);
        QVERIFY(!session.Modified() && session.form->Document().HasFileName);
        QVERIFY(session.form->windowTitle().endsWith("old.kvr"));
        QVERIFY(!QFileInfo::exists(ImageFileName(ChipKind::C24C16))); // no empty image file left behind
    }

    // Escape in the transfer dialog stops a read at once, between two blocks: the document stays
    // as it was and nothing of the chip is shown, kept or left behind.
    void escapeStopsAReadAtOnceAndKeepsNothing()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.Open(session.WriteDataFile("old.kvr", TDeviceType::T150, 0x77));
        session.port.memories.memory(ChipNamed("24C16")) = ChipImageFor(ChipKind::C24C16, TDeviceType::T150);
        int requests = 0;
        // The counter sees each packet the port gets. Escape is pressed during the fourth, so the
        // read stops between blocks.
        session.port.onPacket = [&](const QByteArray&) {
            if (++requests == 4) PressEscapeInTransferDialog(session);
        };
        session.prompts.answer(PromptAnswer::Ok); // insert the chip
        session.Trigger("N24c162");
        // Exactly four packets went out, which proves no block was requested after Escape.
        QCOMPARE(session.port.firmware().packets().size(), 4); // no block after Escape
        QCOMPARE(session.Record().KeySlots[0].bytes[0], 0x77);
        QVERIFY(session.PageShown("TabSheet1"));
        QVERIFY(!QFileInfo::exists(ImageFileName(ChipKind::C24C16)));
        // The only message is the insert-chip prompt; a stopped read adds no error box.
        QCOMPARE(session.prompts.messages().size(), 1); // a stop is no fault
        QCOMPARE(StatusEvent(session), QString("Reading chip 24C16 stopped; nothing was kept"));
        // After the stop the port is closed and the transfer dialog no longer exists.
        QVERIFY(!session.port.isOpen() && !session.form->findChild<QDialog*>(QStringLiteral("Form3")));
    }

    // Escape during a write stops it after the page being written; the window says that the chip
    // is now partly written and which archive entry holds its content before the write, and Yes
    // writes that content back through the same backed-up write.
    void escapeStopsAWriteAfterItsPageAndOffersTheChipsContentBack()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::T150);
        const QByteArray before = Pattern(2048, 4);
        session.port.memories.memory(ChipNamed("24C16")) = before;
        int chunks = 0;
        // Only 24C16 write packets are counted. Once the count passes 3 the condition never holds
        // again, so the write-back that follows is not stopped.
        session.port.onPacket = [&](const QByteArray& packet) {
            if (std::uint8_t(packet[0]) == pcWrite24C16 && ++chunks == 3) PressEscapeInTransferDialog(session);
        };
        // Insert the chip; write the content before back; insert the chip for that write.
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Yes).answer(PromptAnswer::Ok);
        session.Trigger("N24c163");

        const auto& messages = session.prompts.messages();
        // Three messages: the insert prompt, the partly-written question and the write-back's
        // insert prompt.
        QCOMPARE(messages.size(), 3);
        QVERIFY2(QRegularExpression("^The write was stopped after the page being written: the 24C16 chip is now "
                                    "partly written\\. Its content before the write is kept in the archive \\(entry "
                                    "\\d+\\)\\. Write it back\\?$")
                     .match(messages[1].text)
                     .hasMatch(),
                 qPrintable(messages[1].text));
        QCOMPARE(messages[1].buttons, PromptButtons::YesNo);
        // Three pages went out before the stop, then the whole chip's content before the write.
        QCOMPARE(CommandsSent(session.port).count(std::uint8_t(pcWrite24C16)), 3 + 128);
        // The write-back restored the chip byte for byte to its content before the write.
        QCOMPARE(session.port.memories.memory(ChipNamed("24C16")), before);
        QVERIFY(session.prompts.allAnswersUsed());
    }

    // Answered No, the chip stays partly written and the status line says so.
    void aStoppedWriteLeftAsItIsSaysTheChipIsPartlyWritten()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::T150);
        session.port.memories.memory(ChipNamed("24C16")) = Filled(2048, '\x11');
        int chunks = 0;
        session.port.onPacket = [&](const QByteArray& packet) {
            // Escape during the second write packet leaves two 16-byte pages written.
            if (std::uint8_t(packet[0]) == pcWrite24C16 && ++chunks == 2) PressEscapeInTransferDialog(session);
        };
        // Ok inserts the chip; No declines writing the old content back.
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c163");
        QCOMPARE(CommandsSent(session.port).count(std::uint8_t(pcWrite24C16)), 2);
        // Two pages of 16 bytes cover the first 32 bytes, and everything past them keeps its 0x11
        // fill.
        QCOMPARE(session.port.memories.memory(ChipNamed("24C16")).mid(32), Filled(2048 - 32, '\x11'));
        QCOMPARE(StatusEvent(session), QString("Writing chip 24C16 stopped: the chip is partly written"));
    }

    void aSaveFirstAnsweredYesThatDoesNotSaveStopsTheReadBeforeThePort()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::T150);
        session.Record().Codes[0] = 0x1357;
        session.form->MarkModified();
        // Yes asks for a save first, and the save dialog then returns no path. The document stays
        // unsaved, so the read never reaches the port.
        session.prompts.answer(PromptAnswer::Yes).choose(std::nullopt); // the save dialog is cancelled
        session.Trigger("N24c162");
        QVERIFY(session.port.firmware().packets().isEmpty());
        QVERIFY(session.Modified());
    }

    void aWriteSendsTheEncodedDocumentAndChangesNoDocumentState()
    {
        WindowSession session;
        session.ConnectProgrammer();
        const QString path = session.WriteDataFile("block.kvr", TDeviceType::T150);
        session.Open(path);
        session.Record().Codes[0] = 0x1357;
        session.form->MarkModified();
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c163");
        // The expected image is encoded from a copy of the window's store after the write, that
        // is, from the same content that was sent.
        auto store = std::make_unique<IntercomStore>(session.form->Store());
        QCOMPARE(session.port.memories.memory(ChipNamed("24C16")), DumpLayoutFor(TDeviceType::T150)->encode(*store));
        // A write leaves the document modified and keeps its file name and path; only a read
        // replaces the document.
        QVERIFY(session.Modified() && session.form->Document().HasFileName);
        QCOMPARE(session.form->Document().DocumentPath, path);
        QVERIFY(!QFileInfo::exists(ImageFileName(ChipKind::C24C16)));
        // The adapter is checked with an idle command before any chip command goes out.
        QCOMPARE(CommandsSent(session.port).constFirst(), std::uint8_t(pcIdle)); // the adapter check first
    }

    void aWriteIsReadBackAndAChipThatDiffersIsReported()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::T150);
        QVERIFY(session.Find<QAction>("NVerify")->isChecked()); // on at every start
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c163");
        // With verify on, the write is followed by a read of the chip, and the last packet is that
        // read.
        QCOMPARE(CommandsSent(session.port).last(), std::uint8_t(pcRead24C16)); // read back ...
        // A matching read-back adds no message, so only the insert prompt was shown.
        QCOMPARE(session.prompts.messages().size(), 1); // ... with no second prompt, and a match is quiet

        // The fake now corrupts written bytes, so the read-back differs from what was sent.
        session.port.corruptWrites = true;
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c163");
        // One earlier message, plus this write's insert prompt, plus the error box.
        QCOMPARE(session.prompts.messages().size(), 3);
        QCOMPARE(session.prompts.messages().last().caption, QString("Error"));
        QVERIFY(session.prompts.messages().last().text.contains("differing bytes: 128, first address 0x000F"));

        // Triggering NVerify turns verify off. The write still sends packets, but the last one is
        // now a write command.
        session.Find<QAction>("NVerify")->trigger(); // off: nothing is read back
        const auto sentBefore = session.port.firmware().packets().size();
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c163");
        QCOMPARE(CommandsSent(session.port).last(), std::uint8_t(pcWrite24C16));
        QVERIFY(session.port.firmware().packets().size() > sentBefore);
    }

    void aWriteWithoutAnEncoderOfTheTypeSendsNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<TDeviceType>("type");
        // This type has no 24C64 encoder, so the write must stop before the port.
        QTest::newRow("24C64 on PKU-511") << "N24c643" << TDeviceType::PKU511;
        QTest::newRow("24C16 on PKU-630, a stale image file on disk") << "N24c163" << TDeviceType::PKU630;
    }
    void aWriteWithoutAnEncoderOfTheTypeSendsNothing()
    {
        QFETCH(QString, action);
        QFETCH(TDeviceType, type);
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(type);
        // A stale 24C16 image of 0x42 bytes is placed on disk first. The write must neither send
        // it nor treat it as its own output.
        WriteAll(ImageFileName(ChipKind::C24C16), QByteArray(2048, '\x42'));
        session.Trigger(qPrintable(action));
        QVERIFY(session.port.firmware().packets().isEmpty());
        // No prompt is shown either: the write stops before the insert-chip prompt.
        QVERIFY(session.prompts.messages().isEmpty());
        // None of the stale file's bytes reached the chip.
        QVERIFY(!session.port.memories.memory(ChipNamed("24C16")).contains('\x42'));
    }

    void aWriteWhoseAdapterCheckFailsLeavesTheEncodedImage()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::PKU630);
        // The fake answers the idle command with a zero byte, so the adapter check fails.
        session.port.idleReplyOverride = '\x00';
        session.Trigger("N24c643");
        // The one message comes with no queued answer.
        QCOMPARE(session.prompts.messages().size(), 1);
        auto store = std::make_unique<IntercomStore>(session.form->Store());
        // The image file encoded before the failed check is left on disk with the PKU-630 encoding
        // of the document.
        QCOMPARE(ReadAll(ImageFileName(ChipKind::C24C64)), DumpLayoutFor(TDeviceType::PKU630)->encode(*store));
        QVERIFY(!session.port.isOpen());
    }

    void aCapturedKeyLandsInTheSelectedCellAndMovesTheSelection()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::T150);
        auto* grid = session.Find<StringGrid>("SGrid1");
        // Slot 599 is the last slot, so the key stored there moves the selection round to slot 0.
        grid->SelectCell(7, 100); // slot 599
        session.Find<QToolButton>("ToolButton5")->click();
        for (const QByteArray& frame :
             {QByteArray::fromHex("0a0b0c21"), QByteArray::fromHex("01020307"),
              QByteArray::fromHex("0a0b0c21") /* again: a duplicate */, QByteArray::fromHex("0d0e") /* short */}) {
            session.port.arrive(frame);
            // The timer handler is run by hand after each frame, so each frame is handled alone
            // and in order.
            session.form->Timer1Timer();
        }
        // The frame 0A 0B 0C 21 is stored as its first three bytes in reverse order.
        QCOMPARE(grid->Cell(7, 100), QString("0C 0B 0A"));
        QCOMPARE(grid->Cell(2, 1), QString("FF FF FF")); // the wrong checksum stored nothing ...
        QVERIFY(grid->Col() == 2 && grid->Row() == 1);   // ... and the selection wrapped to slot 0
        // Slot 0 is still empty, so the repeated frame and the short frame stored nothing.
        QVERIFY(session.Record().KeySlots[0].isEmpty());
        QVERIFY(session.Modified());
        QVERIFY(session.sounds.played.isEmpty()); // the sound option is off
        // N2 turns the sound option on for the inserts below.
        session.Find<QAction>("N2")->trigger();
        session.form->InsertKey({0x0A, 0x0B, 0x0C});
        session.form->InsertKey({0x21, 0x22, 0x23});
        // Inserting a key already in the document plays the error sound; a new key plays the ok
        // sound.
        QCOMPARE(session.sounds.played, (QStringList{"sound_err.wav", "sound_ok.wav"}));
        session.Find<QToolButton>("ToolButton5")->click();
        // Clicking the active reader button again stops the reader with an idle command and closes
        // the port.
        QCOMPARE(CommandsSent(session.port).last(), std::uint8_t(pcIdle));
        QVERIFY(!session.port.isOpen());
    }

    void keysGoToTheControlTheUserEnteredLast()
    {
        WindowSession session;
        // No programmer is connected, because keys are inserted here directly through InsertKey.
        session.NewDocument(TDeviceType::LMR702);
        // Focus changes are delivered only to an active window, so the test waits until it is
        // active before moving focus.
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.Find("SGrid3")->setFocus();
        // The target is updated from focus events, so QTRY_COMPARE waits until it reads 3 for
        // SGrid3.
        QTRY_COMPARE(session.form->InputTarget()[InputTargetFamily::LMR702AndPKU512S], 3);
        session.Find<StringGrid>("SGrid3")->SelectCell(1, 7);
        session.form->InsertKey({0x01, 0x02, 0x03});
        QCOMPARE(session.Find<StringGrid>("SGrid3")->Cell(1, 7), QString("03 02 01"));
        QCOMPARE(session.Find<StringGrid>("SGrid3")->Row(), 1);
        session.Find("Edit2")->setFocus();
        // Moving focus to Edit2 makes 2 the target for this family, so the next key goes to the
        // line edit.
        QTRY_COMPARE(session.form->InputTarget()[InputTargetFamily::LMR702AndPKU512S], 2);
        session.form->InsertKey({0x04, 0x05, 0x06});
        QCOMPARE(session.Find<QLineEdit>("Edit2")->text(), QString("06 05 04"));
        QVERIFY(session.Modified());
    }

    void oneReaderAtATimeAndAButtonThatStartsNothingGoesBackUp()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::T150);
        auto* touchMemory = session.Find<QToolButton>("ToolButton5");
        auto* rfid = session.Find<QToolButton>("ToolButton6");
        touchMemory->click();
        rfid->click();
        // A second reader button is refused while the first runs: touch memory stays on and the
        // RFID button springs back.
        QVERIFY(touchMemory->isChecked() && !rfid->isChecked());
        QCOMPARE(session.link.readerMode(), ReaderModes::TouchMemory);
        touchMemory->click();
        // The port's next open fails, so the RFID reader cannot start.
        session.port.openResult = PortOpenResult::Failed;
        rfid->click();
        // A button whose reader did not start is unchecked again.
        QVERIFY(!rfid->isChecked());
        QVERIFY(session.prompts.messages().last().text.contains("/dev/ttyACM0")); // the port's own message
    }
};

// QTEST_MAIN provides main(), which runs each private slot. Each _data slot supplies the rows for
// the slot of the same name without the suffix.
QTEST_MAIN(ChipCommandsTest)
#include "tst_chipcommands.moc"
