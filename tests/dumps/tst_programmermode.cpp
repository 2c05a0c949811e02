// The programmer mode dialog driven as a user drives it, against the in-process programmer: the
// chip to choose, the dump file to read into or write from, and what the user is told.

#include "LinkFakes.h"
#include "app/WindowSession.h"
#include "archive/ChipArchive.h"
#include "dumps/TForm2.h"
#include "programmer/ProgrammerLink.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <QTemporaryDir>

#include <optional>

namespace {

// Builds one dialog over fakes: the instant clock drives the fake programmer port, the link talks
// to that port and asks questions through the scripted prompts, and the dialog sits on the link.
// Each test makes its own rig, so no port state, scripted answer or dump file carries over between
// tests.
struct DialogRig {
    // English and an empty archive by default. The archive tests pass a `ChipArchive` with `true`
    // as the second member, as in `theArchiveKeepsWhatIsReadAndWhatAWriteReplaces`.
    explicit DialogRig(Language language = Language::English, ProgrammerModeArchive archive = {})
            : port(clock), link(port, prompts, clock), dialog(link, prompts, language, nullptr, archive)
    {
        // The link must report a programmer at a known path; the port-busy message checked in
        // `everyFailureEndsWithTheDialogsErrorMessage` quotes this same path.
        link.ProgrammerPresent = true;
        link.ProgrammerPortPath = QStringLiteral("/dev/ttyACM0");
    }
    // Looks the button up by object name; `findChild` gives null for an unknown name, so a renamed
    // button makes the calling test crash rather than fail.
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); }
    QList<QRadioButton*> items()
    {
        // The tests take a list index to be the dialog's `ItemIndex`:
        // `opensWithNoChipChosenAndOnlyCloseUsable` checks that clicking index 4 sets `ItemIndex`
        // to 4.
        return dialog.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"))->findChildren<QRadioButton*>();
    }
    // A radio button takes a click on its circle or its text.
    void choose(int item)
    {
        // The point is 8 pixels in from the left edge and halfway down the button.
        QTest::mouseClick(items()[item], Qt::LeftButton, {}, QPoint(8, items()[item]->height() / 2));
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Only names the dump path in the working folder; the file exists only once a test writes it
    // or a read saves it.
    QString dump() const { return dir.file(QStringLiteral("dump.bin")); }
    // Lists files only. Tests expect exactly `dump.bin`, which shows that an operation leaves no
    // other file beside the dump.
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files); }

    // Members are built in this order, not in the order of the constructor's list. The clock comes
    // before the port, and the port and prompts come before the link, which comes before the
    // dialog. Reordering these fields would hand the constructors objects that are not yet built.
    WorkingDirectory dir;
    InstantClock clock;
    FakeProgrammerPort port;
    ScriptedPrompts prompts;
    ProgrammerLink link;
    TForm2 dialog;
};

// Precondition: the name must be one `FindChip` knows, because the result is dereferenced
// unchecked.
const ProgrammerChip& Chip(const char* name) { return *FindChip(QString::fromLatin1(name)); }

} // namespace

class ProgrammerModeTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the fixed Russian captions, the seven chip items in list order, and that Read and
    // Write stay disabled until a chip is chosen.
    void opensWithNoChipChosenAndOnlyCloseUsable()
    {
        DialogRig rig;
        QCOMPARE(rig.dialog.windowTitle(), QStringLiteral("Режим программатора микросхем памяти"));
        QCOMPARE(rig.dialog.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"))->title(),
                 QStringLiteral("Микросхемы памяти"));
        QStringList items;
        for (QRadioButton* item : rig.items()) items << item->text();
        // The letter С of the chip names is the Cyrillic one.
        QCOMPARE(items, (QStringList{"24\u042116", "24\u042132", "24\u042164", "24\u0421128", "24\u0421256",
                                     "24\u0421512", "24\u04211024"}));
        // The captions as shown; Alt with the underlined letter presses each button.
        QCOMPARE(rig.button("Button1")->text(), QStringLiteral("&Считать"));
        QCOMPARE(rig.button("Button2")->text(), QStringLiteral("&Записать"));
        QCOMPARE(rig.button("Button3")->text(), QStringLiteral("Зак&рыть"));
        // -1 means no chip is chosen yet.
        QCOMPARE(rig.dialog.ItemIndex(), -1);
        QVERIFY(!rig.button("Button1")->isEnabled() && !rig.button("Button2")->isEnabled());
        QVERIFY(rig.button("Button3")->isEnabled());

        // Index 4 is the fifth item, 24C256. Choosing any item is enough to enable both Read and
        // Write.
        rig.choose(4);
        QCOMPARE(rig.dialog.ItemIndex(), 4);
        QVERIFY(rig.button("Button1")->isEnabled() && rig.button("Button2")->isEnabled());
    }

    // The dialog is worked by keys alone: Space and the arrows choose the chip, Alt with the
    // underlined letter presses a button, Escape closes.
    void theDialogIsWorkedByTheKeyboardAlone()
    {
        // The window is shown and must be active, because keyboard focus and the Alt shortcut only
        // reach an active window.
        DialogRig rig(Language::Russian);
        rig.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&rig.dialog));
        // Focus goes to the first item only; Space then checks it, which is what sets `ItemIndex`
        // to 0.
        rig.items()[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rig.items()[0], Qt::Key_Space);
        QCOMPARE(rig.dialog.ItemIndex(), 0);
        // The arrow keys move the check between the exclusive radio buttons, so `ItemIndex`
        // follows them: Down gives 1, and Up from item 1 gives 0 again.
        QTest::keyClick(rig.items()[0], Qt::Key_Down);
        QCOMPARE(rig.dialog.ItemIndex(), 1);
        QTest::keyClick(rig.items()[1], Qt::Key_Up);
        QCOMPARE(rig.dialog.ItemIndex(), 0);
        // The file dialog returns the dump with filter index 1, and OK answers the insert-chip
        // question.
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        // The key is the capital Cyrillic letter with its lowercase text, which matches the
        // underlined letter of the Read caption, so Alt with it triggers Button1.
        QTest::sendKeyEvent(QTest::Click, &rig.dialog, Qt::Key(u'\u0421'), QStringLiteral("\u0441"),
                            Qt::AltModifier);        // &Считать
        // `QTRY_COMPARE` keeps processing events until both prompts have been shown, since the
        // shortcut runs the read through the event loop.
        QTRY_COMPARE(rig.prompts.texts().size(), 2); // insert the chip, then the result
        // Item 0 is 24C16, so the dump must equal the fake's 24C16 memory.
        QCOMPARE(ReadAll(rig.dump()), rig.port.memories.memory(Chip("24C16")));
        QTest::keyClick(rig.items()[0], Qt::Key_Escape);
        QVERIFY(!rig.dialog.isVisible());
    }

    // Each row pairs a list index with its chip: the first, a middle and the last item.
    void readSavesTheWholeChipIntoTheChosenDump_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("chip");
        QTest::newRow("24C16") << 0 << "24C16";
        QTest::newRow("24C256") << 4 << "24C256";
        QTest::newRow("24C1024") << 6 << "24C1024";
    }
    void readSavesTheWholeChipIntoTheChosenDump()
    {
        QFETCH(int, item);
        QFETCH(QString, chip);
        const ProgrammerChip& kind = *FindChip(chip);
        DialogRig rig;
        // A patterned image exactly the size of the chip, put into the fake's memory so that the
        // dump can be compared with it byte for byte.
        const QByteArray content = Pattern(ChipSize(kind), 2);
        rig.port.memories.memory(kind) = content;
        // An older, shorter dump is already there. The read must replace it whole; the dump must
        // not keep any of the old text.
        WriteAll(rig.dump(), "an older dump");
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        rig.choose(item);
        rig.click("Button1");

        QCOMPARE(ReadAll(rig.dump()), content);
        // Exactly two prompts: the insert-chip question and the completion message.
        QCOMPARE(rig.prompts.texts(), (QStringList{"Insert chip to read", "Чтение завершено"}));
        QCOMPARE(rig.prompts.messages().last().caption, QStringLiteral("Информация"));
        // Filters come as description|pattern pairs joined by `|`. The default suffix `bin` is
        // added to a name typed without one.
        QCOMPARE(rig.prompts.dialogs()[0].filters, QStringLiteral("binary files|*.bin|all files|*"));
        QCOMPARE(rig.prompts.dialogs()[0].defaultSuffix, QStringLiteral("bin"));
        const auto& packets = rig.port.firmware().packets();
        // A read sends exactly `blockCount` packets and ends with the chip's read command, with no
        // adapter check first.
        QCOMPARE(packets.size(), int(kind.read.blockCount)); // no adapter check before a read
        QCOMPARE(packets.last().code, kind.read.command);
        QCOMPARE(rig.filesInFolder(), QStringList{"dump.bin"});
        // The port must be closed again once the operation ends.
        QVERIFY(!rig.port.isOpen());
    }

    // The chip starts zeroed so that a successful write is visible as the image.
    void writeSendsTheDumpAndReadsTheChipBack()
    {
        const ProgrammerChip& kind = Chip("24C256");
        DialogRig rig;
        rig.port.memories.memory(kind).fill('\0');
        const QByteArray image = Pattern(ChipSize(kind), 3);
        WriteAll(rig.dump(), image);
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        rig.choose(4);
        rig.click("Button2");

        QCOMPARE(rig.port.memories.memory(kind), image);
        // One insert-chip question: the chip is read back where it is.
        QCOMPARE(rig.prompts.texts(), (QStringList{"Insert chip to wtite", "Программирование завершено"}));
        QCOMPARE(rig.prompts.messages().last().caption, QStringLiteral("Информация"));
        QCOMPARE(rig.prompts.dialogs()[0].filters, QStringLiteral("binary dump memory|*.bin|all files|*"));
        // The write's file dialog only accepts a file that already exists.
        QVERIFY(rig.prompts.dialogs()[0].mustExist);
        const auto& packets = rig.port.firmware().packets();
        // 1281 packets: 1 adapter check, then 512 pages of two chunks (1024 write packets), then
        // 256 read-back blocks. 32768 bytes over 256 blocks gives 128 bytes per block.
        QCOMPARE(packets.size(), 1 + 512 * 2 + 256);
        // The adapter check goes first, then the writes, then the read-back; the write is verified
        // by reading the chip again.
        QCOMPARE(packets.first().code, std::uint8_t(pcIdle)); // the adapter check comes first
        QCOMPARE(packets[1].code, std::uint8_t(pcWrite24C256));
        QCOMPARE(packets.last().code, std::uint8_t(pcRead24C256));
        QVERIFY(!rig.port.isOpen());
    }

    void aChipThatDoesNotKeepTheDumpIsReported()
    {
        DialogRig rig;
        // The fake damages what it stores, so the read-back differs from the dump and the write
        // must be reported as failed.
        rig.port.corruptWrites = true;
        WriteAll(rig.dump(), Pattern(ChipSize(Chip("24C256")), 4));
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        rig.choose(4);
        rig.click("Button2");
        // Each 64-byte page lost its last byte.
        QCOMPARE(rig.prompts.texts(),
                 (QStringList{
                     "Insert chip to wtite",
                     "Verification failed: the chip differs from the data (differing bytes: 512, first address 0x003F)",
                     "ошибка программирования"}));
        QCOMPARE(rig.prompts.messages().last().caption, QStringLiteral("Ошибка"));
    }

    // One byte over the 2048 of a 24C16, in both languages. The closing error text is the same
    // Russian string in both rows; only the caption of the first message follows the language.
    void aDumpLargerThanTheChipIsRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("English")
            << Language::English
            << "The file %1 holds 2049 bytes, more than the 2048 bytes of a 24C16. Nothing has been written.";
        QTest::newRow("Russian")
            << Language::Russian
            << "Файл %1 содержит 2049 байт, больше, чем 2048 байт микросхемы 24C16. Ничего не записано.";
    }
    void aDumpLargerThanTheChipIsRefusedBeforeAnythingIsSent()
    {
        QFETCH(Language, language);
        QFETCH(QString, refusal);
        const ProgrammerChip& kind = Chip("24C16");
        DialogRig rig(language);
        const QByteArray chipBefore = rig.port.memories.memory(kind);
        WriteAll(rig.dump(), Pattern(ChipSize(kind) + 1, 8));
        // No answer is scripted, since the refusal must come before the insert-chip question.
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1});
        rig.choose(0);
        rig.click("Button2");
        QCOMPARE(rig.prompts.texts(), (QStringList{refusal.arg(rig.dump()), "ошибка программирования"}));
        QCOMPARE(rig.prompts.messages().first().caption, language == Language::Russian ? "Ошибка" : "Error");
        // The chip is unchanged and no packet at all was sent, not even the adapter check.
        QCOMPARE(rig.port.memories.memory(kind), chipBefore);
        QVERIFY(rig.port.firmware().packets().isEmpty());
        QVERIFY(!rig.port.isOpen());
    }

    // Rows cover an empty dump and a 1000-byte dump, each with the fill question stopped and
    // accepted.
    void aShorterDumpIsWrittenOnlyWhenTheUserAcceptsTheErasedRest_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty file, stopped") << 0 << false;
        QTest::newRow("empty file, accepted") << 0 << true;
        QTest::newRow("1000 bytes, stopped") << 1000 << false;
        QTest::newRow("1000 bytes, accepted") << 1000 << true;
    }
    void aShorterDumpIsWrittenOnlyWhenTheUserAcceptsTheErasedRest()
    {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        const ProgrammerChip& kind = Chip("24C16");
        DialogRig rig;
        const QByteArray chipBefore = Pattern(ChipSize(kind), 9);
        rig.port.memories.memory(kind) = chipBefore;
        const QByteArray dump = Pattern(size, 10);
        WriteAll(rig.dump(), dump);
        // The first answer goes to the fill question.
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(accepted ? PromptAnswer::Ok : PromptAnswer::Cancel);
        // Only an accepted fill goes on to the insert-chip question, which needs its own OK.
        if (accepted) rig.prompts.answer(PromptAnswer::Ok);
        rig.choose(0);
        rig.click("Button2");

        // For 1000 bytes the question names 1048 remaining bytes; for an empty file it names all
        // 2048.
        const QString question =
            QStringLiteral("The file %1 holds %2 bytes, a 24C16 2048 bytes. The remaining %3 bytes "
                           "will be written as 0xFF, as an erased chip holds them. Go on?")
                .arg(rig.dump())
                .arg(size)
                .arg(2048 - size);
        if (!accepted) {
            QCOMPARE(rig.prompts.texts(), QStringList{question}); // the user stopped: nothing more is said
            QCOMPARE(rig.port.memories.memory(kind), chipBefore);
            QVERIFY(rig.port.firmware().packets().isEmpty());
        } else {
            QCOMPARE(rig.prompts.texts(),
                     (QStringList{question, "Insert chip to wtite", "Программирование завершено"}));
            // The chip gets the dump followed by 0xFF up to 2048 bytes. An empty dump leaves the
            // whole chip as 0xFF.
            QCOMPARE(rig.port.memories.memory(kind), dump + QByteArray(2048 - size, '\xFF'));
        }
        // The fill question offers OK and Cancel.
        QCOMPARE(rig.prompts.messages().first().buttons, PromptButtons::OkCancel);
        QVERIFY(!rig.port.isOpen());
    }

    // Cancel at the insert-chip question for a read and for a write.
    void cancelAtTheInsertPromptShowsNothingMoreAndKeepsTheDump_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void cancelAtTheInsertPromptShowsNothingMoreAndKeepsTheDump()
    {
        QFETCH(bool, write);
        const ProgrammerChip& kind = Chip("24C64");
        DialogRig rig;
        const QByteArray chipBefore = rig.port.memories.memory(kind);
        WriteAll(rig.dump(), Pattern(ChipSize(kind), 5));
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Cancel);
        // Item 2 is 24C64.
        rig.choose(2);
        rig.click(write ? "Button2" : "Button1");
        QCOMPARE(rig.prompts.texts(), QStringList{write ? "Insert chip to wtite" : "Insert chip to read"});
        QCOMPARE(ReadAll(rig.dump()), Pattern(ChipSize(kind), 5));
        QCOMPARE(rig.filesInFolder(), QStringList{"dump.bin"});
        QCOMPARE(rig.port.memories.memory(kind), chipBefore);
        // A write's adapter check is already sent before the insert-chip question; a read sends
        // nothing before it.
        QCOMPARE(rig.port.firmware().packets().size(), write ? 1 : 0); // at most the adapter check
        QVERIFY(!rig.port.isOpen());
    }

    // Each row names a fault and the full list of texts the user sees, ending with the dialog's
    // own read or write error.
    void everyFailureEndsWithTheDialogsErrorMessage_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("texts");
        const QString busy = QStringLiteral("Device or resource busy");
        const QString portBusy = QStringLiteral("This port is busy or absent (port /dev/ttyACM0).");
        // The port-busy rows script no file choice and expect no insert-chip question.
        QTest::newRow("read: port busy") << false << "port busy" << QStringList{busy, busy, portBusy, "ошибка чтения"};
        QTest::newRow("read: file dialog cancelled") << false << "no file" << QStringList{"ошибка чтения"};
        // Block 10 is at 0x0500, 10 × 128. The write row's page 9 is at 0x0120, 9 × 32. Both rows
        // have ten answered packets before the stall: blocks 0 to 9 for the read, the adapter
        // check and pages 0 to 8 for the write.
        QTest::newRow("read: programmer goes quiet")
            << false << "stall"
            << QStringList{"Insert chip to read",
                           "Cannot read the chip: connection failed\nBlock 10 (address 0x0500): no reply within 1.1 s.",
                           "ошибка чтения"};
        QTest::newRow("write: port busy")
            << true << "port busy" << QStringList{busy, busy, portBusy, "ошибка программирования"};
        QTest::newRow("write: file dialog cancelled") << true << "no file" << QStringList{"ошибка программирования"};
        QTest::newRow("write: chosen file missing") << true << "missing file" << QStringList{"ошибка программирования"};
        // An adapter that replies 0x84 to the check is reported the same way as an adapter that
        // does not reply at all.
        QTest::newRow("write: adapter answers 0x84")
            << true << "adapter 0x84" << QStringList{"Connection to adapter failed(0)", "ошибка программирования"};
        QTest::newRow("write: adapter silent")
            << true << "silent" << QStringList{"Connection to adapter failed(0)", "ошибка программирования"};
        QTest::newRow("write: programmer goes quiet")
            << true << "stall"
            << QStringList{"Insert chip to wtite",
                           "Cannot write the chip: connection failed\nPage 9 (address 0x0120): no reply within 1.1 s.",
                           "ошибка программирования"};
    }
    void everyFailureEndsWithTheDialogsErrorMessage()
    {
        QFETCH(bool, write);
        QFETCH(QString, fault);
        QFETCH(QStringList, texts);
        DialogRig rig;
        // 8192 bytes, the size of the 24C64 at item 2; the dump must survive every fault
        // unchanged.
        const QByteArray kept = Pattern(8192, 6);
        WriteAll(rig.dump(), kept);
        if (fault == "port busy") rig.port.openResult = PortOpenResult::Failed;
        if (fault == "stall") rig.port.stallAfter = 10;
        if (fault == "silent") rig.port.silent = true;
        if (fault == "adapter 0x84") rig.port.idleReplyOverride = '\x84';
        if (fault == "no file") rig.prompts.choose(std::nullopt);
        if (fault == "missing file") rig.prompts.choose(FileDialogChoice{rig.dir.file("none.bin"), 1});
        // The port-busy row and the two rows that pick their own file get no dump choice here.
        if (fault != "port busy" && fault != "no file" && fault != "missing file")
            rig.prompts.choose(FileDialogChoice{rig.dump(), 1});
        // Only the stall rows reach the insert-chip question, so only they need an OK for it.
        if (fault == "stall") rig.prompts.answer(PromptAnswer::Ok);
        rig.choose(2);
        rig.click(write ? "Button2" : "Button1");
        QCOMPARE(rig.prompts.texts(), texts);
        // Every scripted answer must be consumed; a leftover answer means a prompt the row did not
        // expect was skipped.
        QVERIFY(rig.prompts.allAnswersUsed());
        QCOMPARE(rig.prompts.messages().last().caption, QStringLiteral("Ошибка"));
        QCOMPARE(ReadAll(rig.dump()), kept); // a failed read leaves the dump as it was
        QCOMPARE(rig.filesInFolder(), QStringList{"dump.bin"});
        QVERIFY(!rig.port.isOpen());
        // After a failure the dialog must be usable again for the next operation.
        QVERIFY(rig.button("Button1")->isEnabled() && rig.button("Button2")->isEnabled());
    }

    void nothingElseCanBeStartedOrClosedWhileAnOperationRuns_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void nothingElseCanBeStartedOrClosedWhileAnOperationRuns()
    {
        QFETCH(bool, write);
        DialogRig rig;
        WriteAll(rig.dump(), Pattern(2048, 7));
        rig.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.dialog));
        QList<bool> enabledWhileAsking;
        // Runs at each prompt. It records three buttons and the chip group (four values per
        // prompt), then clicks the other operation's button.
        rig.prompts.whileAsking = [&] {
            for (const char* name : {"Button1", "Button2", "Button3"})
                enabledWhileAsking << rig.button(name)->isEnabled();
            enabledWhileAsking << rig.dialog.findChild<QGroupBox*>(QStringLiteral("RadioGroup1"))->isEnabled();
            // A second click does nothing now: no further prompt, the dialog stays.
            rig.click(write ? "Button1" : "Button2");
        };
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        rig.choose(0);
        rig.click(write ? "Button2" : "Button1");
        // Two prompts (insert-chip and result) × 4 values = 8, all of which must be disabled.
        QCOMPARE(enabledWhileAsking, QList<bool>(8, false)); // at the insert-chip question and at the result
        // The dialog stays open and all three buttons work again afterwards; Close then hides it.
        QVERIFY(rig.dialog.isVisible());
        QVERIFY(rig.button("Button1")->isEnabled() && rig.button("Button2")->isEnabled() &&
                rig.button("Button3")->isEnabled());
        rig.click("Button3");
        QVERIFY(!rig.dialog.isVisible());
    }

    // Escape while a read runs stops it at once: the older dump stays as it was, nothing is
    // archived, and the dialog is ready for the next operation.
    void escapeStopsAReadAtOnceAndKeepsTheOlderDump()
    {
        QTemporaryDir data;
        // A fresh archive in a temporary folder, so the entry count starts at zero.
        ChipArchive archive(ParseArchiveLocation(data.filePath(QStringLiteral("archive.sqlite"))));
        DialogRig rig(Language::English, {DirectAccess(archive), true});
        WriteAll(rig.dump(), "an older dump");
        rig.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.dialog));
        int requests = 0;
        // Called for each packet the fake receives. The third request presses Escape right away,
        // so the read of the 24C1024 (item 6) stops after exactly three packets.
        rig.port.onPacket = [&](const QByteArray&) {
            if (++requests == 3) QTest::keyClick(&rig.dialog, Qt::Key_Escape);
        };
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        rig.choose(6);
        rig.click("Button1");
        QCOMPARE(rig.port.firmware().packets().size(), 3);
        QCOMPARE(ReadAll(rig.dump()), QByteArray("an older dump"));
        QCOMPARE(rig.prompts.texts(),
                 (QStringList{"Insert chip to read", "Reading stopped: the file was not changed and nothing was "
                                                     "archived."}));
        QCOMPARE(archive.List()->size(), 0);
        // After the stop Read works again and the cancel button is disabled.
        QVERIFY(rig.dialog.isVisible() && rig.button("Button1")->isEnabled() &&
                !rig.button("CancelButton")->isEnabled());
        QCOMPARE(rig.filesInFolder(), QStringList{"dump.bin"});
    }

    // Cancel while a write runs stops it after the page being written (a 24C256 page is two
    // chunks); the dialog says the chip is partly written and where its content before the write
    // is kept, and Yes writes that content back.
    void cancelStopsAWriteAfterItsPageAndYesWritesTheChipBack()
    {
        QTemporaryDir data;
        ChipArchive archive(ParseArchiveLocation(data.filePath(QStringLiteral("archive.sqlite"))));
        const ProgrammerChip& kind = Chip("24C256");
        DialogRig rig(Language::English, {DirectAccess(archive), true});
        const QByteArray held = Pattern(ChipSize(kind), 5);
        rig.port.memories.memory(kind) = held;
        WriteAll(rig.dump(), Pattern(ChipSize(kind), 6));
        int chunks = 0;
        // Only write packets are counted. The fifth chunk is the first half of page 3 (chunks 5
        // and 6), and the page is finished before the stop, which gives 6 chunks.
        rig.port.onPacket = [&](const QByteArray& packet) {
            if (std::uint8_t(packet[0]) == pcWrite24C256 && ++chunks == 5) rig.click("CancelButton");
        };
        // OK to insert the chip, Yes to write the old content back, then OK.
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1})
            .answer(PromptAnswer::Ok)
            .answer(PromptAnswer::Yes)
            .answer(PromptAnswer::Ok);
        rig.choose(4);
        rig.click("Button2");

        QVERIFY(rig.prompts.allAnswersUsed());
        const QStringList texts = rig.prompts.texts();
        QCOMPARE(texts.size(), 4);
        // The archive entry number varies between runs, so the regular expression accepts any
        // digits.
        QVERIFY2(QRegularExpression("^The write was stopped after the page being written: the 24C256 chip is now "
                                    "partly written\\. Its content before the write is kept in the archive \\(entry "
                                    "\\d+\\)\\. Write it back\\?$")
                     .match(texts[1])
                     .hasMatch(),
                 qPrintable(texts[1]));
        QCOMPARE(texts[3], QStringLiteral("The chip's content before the write was written back."));
        // Three pages of two chunks before the stop, then the whole chip.
        int written = 0;
        for (const Packet& packet : rig.port.firmware().packets()) written += packet.code == pcWrite24C256;
        // 6 chunks before the stop, then the whole chip written back: 512 pages × 2 = 1024.
        QCOMPARE(written, 6 + 512 * 2);
        QCOMPARE(rig.port.memories.memory(kind), held);
        QVERIFY(!rig.port.isOpen() && rig.button("Button2")->isEnabled());
    }

    void theWindowsProgrammerButtonOpensTheDialogAndTheDocumentStaysAsItWas()
    {
        // The session sees one serial port with the programmer's vendor and product ids at the
        // path the dialog's link uses.
        WindowSession session({}, {{"ttyACM0", "/dev/ttyACM0", true, ProgrammerVendorId, ProgrammerProductId}});
        const QString document = session.WriteDataFile(QStringLiteral("block7.kvr"), TDeviceType::PKU511);
        session.Open(document);
        // The open document is changed and marked modified, so the test can show that the dialog
        // neither saves it nor reloads it.
        session.Record().Codes[0] = 0x1357;
        session.form->MarkModified();
        // Takes a raw byte copy of the record, for an exact comparison after the dialog closes.
        const QByteArray record(reinterpret_cast<const char*>(&session.Record()), sizeof(TIntercomData));
        const QString dump = session.File(QStringLiteral("dump.bin"));
        session.prompts.choose(FileDialogChoice{dump, 1}).answer(PromptAnswer::Ok);
        bool modal = false;
        // The tool button's click only returns once the modal dialog closes. A zero-delay timer
        // fires inside the dialog's event loop, where it reads item 0 (24C16), then closes the
        // dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TForm2*>(QApplication::activeModalWidget());
            modal = dialog != nullptr;
            if (!dialog) return;
            dialog->findChild<QGroupBox*>(QStringLiteral("RadioGroup1"))->findChildren<QRadioButton*>()[0]->click();
            dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        });
        session.Find<QToolButton>("ToolButton11")->click();
        QVERIFY(modal);
        // 2048 bytes, the size of a 24C16.
        QCOMPARE(QFileInfo(dump).size(), 2048);
        QCOMPARE(session.prompts.texts().mid(session.prompts.texts().size() - 2),
                 (QStringList{"Insert chip to read", "Чтение завершено"}));
        // The document is still modified, has the same path and holds the same record bytes.
        QVERIFY(session.Modified());
        QCOMPARE(session.form->Document().DocumentPath, document);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&session.Record()), sizeof(TIntercomData)), record);
    }

    // Every chip the dialog reads is kept in the archive, and with the backup on a write first
    // keeps what the chip held; a backup that cannot be read stops the write unless the user goes on.
    void theArchiveKeepsWhatIsReadAndWhatAWriteReplaces()
    {
        QTemporaryDir data;
        ChipArchive archive(ParseArchiveLocation(data.filePath(QStringLiteral("archive.sqlite"))));
        const ProgrammerChip& kind = Chip("24C256");
        DialogRig rig(Language::English, {DirectAccess(archive), true});
        // Both archive entries must hold this content: the read stores it, and the backup before
        // the write stores it again.
        const QByteArray held = Pattern(ChipSize(kind), 5);
        rig.port.memories.memory(kind) = held;
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        rig.choose(4);
        rig.click("Button1");
        const QString other = rig.dir.file(QStringLiteral("other.bin"));
        const QByteArray image = Pattern(ChipSize(kind), 6);
        WriteAll(other, image);
        rig.prompts.choose(FileDialogChoice{other, 1}).answer(PromptAnswer::Ok);
        rig.click("Button2");
        QCOMPARE(rig.port.memories.memory(kind), image);
        // The backup asks nothing more.
        QCOMPARE(rig.prompts.texts(), (QStringList{"Insert chip to read", "Чтение завершено", "Insert chip to wtite",
                                                   "Программирование завершено"}));
        const auto entries = archive.List();
        // `List` gives the later backup at index 0 and the read at index 1.
        QVERIFY(entries && entries->size() == 2);
        for (const ArchiveEntry& entry : *entries) {
            QCOMPARE(entry.chip, QStringLiteral("24C256"));
            QCOMPARE(archive.Image(entry.sha256), std::optional<QByteArray>(held));
        }
        // The read is named by the dump it went to; the backup by its chip alone, not by the dump
        // that was about to replace what it holds.
        QCOMPARE(entries->at(1).source, ArchiveSource::ProgrammerMode);
        QCOMPARE(entries->at(1).file, rig.dump());
        QCOMPARE(entries->at(0).source, ArchiveSource::ProgrammerModeBeforeWrite);
        QCOMPARE(entries->at(0).file, QString());

        // The fake answers the adapter check and two blocks of the backup read, then stalls, so no
        // backup can be made.
        rig.port.stallAfter = rig.port.firmware().packets().size() + 3; // the adapter check and two blocks
        // The answers are OK, OK, then No to writing without a backup. The chip must still hold
        // the earlier image, and the journal records a failure.
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1})
            .answer(PromptAnswer::Ok)
            .answer(PromptAnswer::Ok)
            .answer(PromptAnswer::No);
        rig.click("Button2");
        QVERIFY(rig.prompts.allAnswersUsed());
        QCOMPARE(rig.prompts.texts().last(),
                 QStringLiteral("The chip's content could not be read, so no backup was made. "
                                "Write the chip without a backup?"));
        QCOMPARE(rig.port.memories.memory(kind), image);
        QCOMPARE(archive.JournalEntries()->first().result, QStringLiteral("failed"));
    }

    // A dump read that cannot be written keeps the older dump byte for byte and is never reported
    // as done.
    void aReadThatCannotWriteItsDumpKeepsTheOlderOne_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("disk full (file size limit)") << false;
        QTest::newRow("read-only folder") << true;
    }
    void aReadThatCannotWriteItsDumpKeepsTheOlderOne()
    {
        QFETCH(bool, readOnlyFolder);
        DialogRig rig;
        WriteAll(rig.dump(), "an older dump");
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1}).answer(PromptAnswer::Ok);
        rig.choose(0);
        {
            // Either the folder is made read-only or the process file size limit is set to 1024
            // bytes, below the 2048 of a 24C16. In the read-only row the limit of 1 << 30 bytes
            // does not bind.
            std::optional<ReadOnlyFolder> readOnly;
            if (readOnlyFolder) {
                readOnly.emplace(rig.dir.path());
                if (!readOnly->holds()) QSKIP("no way to make a folder read-only for this user here");
            }
            const FileSizeLimit limit(readOnlyFolder ? 1L << 30 : 1024);
            // The restrictions last only until the end of this block, so the checks below can read
            // the folder.
            rig.click("Button1");
        }
        QCOMPARE(ReadAll(rig.dump()), QByteArray("an older dump"));
        // The second text names the dump path.
        QVERIFY(rig.prompts.texts().at(1).contains(rig.dump()));
        QCOMPARE(rig.prompts.texts().last(), QStringLiteral("ошибка чтения"));
        QCOMPARE(rig.filesInFolder(), QStringList{"dump.bin"});
    }

    void aPipeChosenAsTheDumpToWriteSendsNothing()
    {
        DialogRig rig;
        // A named pipe takes the dump's name; a write must refuse it before it sends anything.
        MakeFifo(rig.dump());
        rig.prompts.choose(FileDialogChoice{rig.dump(), 1});
        rig.choose(0);
        rig.click("Button2");
        QVERIFY(rig.prompts.texts().constFirst().contains(rig.dump() + " is not used"));
        QCOMPARE(rig.prompts.texts().last(), QStringLiteral("ошибка программирования"));
        QVERIFY(rig.port.firmware().packets().isEmpty());
    }
};

// Builds the `QApplication` the widget tests need and runs each private slot as a test.
QTEST_MAIN(ProgrammerModeTest)
#include "tst_programmermode.moc"
