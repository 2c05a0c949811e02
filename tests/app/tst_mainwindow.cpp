// The main window as a user drives it: start-up, language, New, Open, Save, the type change and
// closing, with scripted answers to every question and dialog.

#include "WindowSession.h"

#include "app/AboutBox.h"
#include "app/QtPrompts.h"
#include "app/QtTranslation.h"
#include "views/StringGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// Looks up the grid named SGrid1 in the session's window and returns the text of one cell. The
// tests use column 2, row 0 to see which language the key captions were filled in, and column 2,
// row 1 to see a key's bytes.
QString KeyCell(const WindowSession& session, int column, int row)
{
    return session.Find<StringGrid>("SGrid1")->Cell(column, row);
}

// The device name sent with Arrival notices, so the window takes the notice as an interface being
// plugged in.
const QString ProgrammerInterface = QStringLiteral("USB\\VID_04D8&PID_E91A\\1-1:1.0");

} // namespace

// Each test slot builds its own WindowSession, so no state carries over from one slot to the next.
// Each slot ending in _data supplies rows that the slot of the same name reads with QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Rows give the lang.ini bytes, the expected language list entry and the expected File menu
    // title. Only selected=0 under [language] gives Russian. A missing file, another number, a
    // text value or another section all give English.
    void startsQuietlyInTheLanguageOfLangIniWithOnlyTheFileCommands_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("listEntry");
        QTest::addColumn<QString>("fileMenu");
        QTest::newRow("no lang.ini is english") << QByteArray() << "english"
                                                << "File";
        QTest::newRow("russian") << QByteArray("[language]\nselected=0\n") << "русский"
                                 << "Файл";
        QTest::newRow("other value is english") << QByteArray("[language]\nselected=7\n") << "english"
                                                << "File";
        QTest::newRow("text value is english") << QByteArray("[language]\nselected=abc\n") << "english"
                                               << "File";
        QTest::newRow("other section is english") << QByteArray("[other]\nselected=0\n") << "english"
                                                  << "File";
    }
    void startsQuietlyInTheLanguageOfLangIniWithOnlyTheFileCommands()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, listEntry);
        QFETCH(QString, fileMenu);
        // The session writes these bytes as lang.ini before the window starts.
        WindowSession session(ini);
        QCOMPARE(session.Find<QComboBox>("ComboBox1")->currentText(), listEntry);
        QCOMPARE(session.Find<QMenu>("MFile")->title().remove('&'), fileMenu); // '&' marks the mnemonic
        // This session has no programmer port, so the title is the not-connected caption.
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle());
        // Starting quietly means no message box is shown during start-up.
        QVERIFY(session.prompts.messages().isEmpty());
        QVERIFY(session.PagesHidden() && session.Find("CGauge1")->isHidden());
        // The write, save and chip items that need a document or a programmer start disabled.
        // QVERIFY2 names the failing item.
        for (const char* off : {"MCmd_Write", "N1", "N5", "MFile_Save", "N3", "N24c322", "N24c642", "N24c1282",
                                "DS19952", "DS19962", "N24c323", "ToolButton11"})
            QVERIFY2(!session.Enabled(off), off);
        // The read item and the first three tool buttons work without a document.
        for (const char* on : {"N24c162", "ToolButton3", "ToolButton1", "ToolButton2"})
            QVERIFY2(session.Enabled(on), on);
        // The chip to copy is a choice among four, the DS1996 chosen.
        QStringList copyItems;
        for (const QAction* item : session.Find<QMenu>("MCmd_Copy")->actions()) copyItems << item->text();
        // The copy submenu lists exactly these four entries, in this order.
        QCOMPARE(copyItems, (QStringList{"DS1996", "24C16", "24C32", "24C64"}));
        QVERIFY(session.Find<QAction>("DS19961")->isChecked());
        // Until New, codes and passwords read 0000, not the empty FFFF.
        QCOMPARE(session.Record().Codes[0], 0);
        QCOMPARE(session.Record().ServicePassword, 0);
    }

    // PickLanguage(0) chooses Russian and PickLanguage(1) chooses English. Each choice is written
    // to lang.ini straight away, and captions, menu titles and tool tips change without a restart.
    void choosingALanguageSwitchesCaptionsAndHintsAtOnceAndStoresIt()
    {
        WindowSession session;
        session.PickLanguage(0);
        // The file holds the section and key on consecutive lines, so a plain substring check
        // finds the stored value.
        QVERIFY(ReadAll(session.IniPath()).contains("[language]\nselected=0"));
        QCOMPARE(session.form->windowTitle(), QString("Программа KAVRO_PX17"));
        QCOMPARE(session.Find<QAction>("N3")->text(), QString("Сохранить как..."));
        QCOMPARE(session.Find<QMenu>("MCmd_Copy")->title(), QString("Копировать микросхему"));
        QCOMPARE(session.Find("MaskEdit1")->toolTip(), QString("Изменение пароля входа в режим сервисных установок"));
        session.PickLanguage(1);
        QVERIFY(ReadAll(session.IniPath()).contains("[language]\nselected=1"));
        QCOMPARE(session.Find("ToolButton6")->toolTip(), QString("Reading keys KAVRO-RX5"));
    }

    // "&Yes" in the QPlatformTheme context is the text of Qt's standard Yes button. Checking what
    // translate returns shows whether the window's Qt translator is installed.
    void qtsOwnTextsFollowTheLanguage()
    {
        const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
        {
            WindowSession session("[language]\nselected=0\n");
            QCOMPARE(yes(), QString("&Да"));
            session.PickLanguage(1);
            QCOMPARE(yes(), QString("&Yes"));
            session.PickLanguage(0);
            QCOMPARE(yes(), QString("&Да"));
        }
        // This runs after the session's scope has closed, once the window is destroyed.
        QCOMPARE(yes(), QString("&Yes")); // the window takes Qt's Russian texts with it

        // Without Qt's catalogues the program goes on in English.
        QTemporaryDir empty;
        // A QtTranslation pointed at an empty temporary folder finds no catalogue. Applying
        // Russian then leaves Qt's texts in English.
        QtTranslation missing(empty.path());
        missing.Apply(Language::Russian);
        QCOMPARE(yes(), QString("&Yes"));
    }

    // Page texts take the language that was active when the page was last filled. Switching the
    // language alone does not refill the grid or the check boxes; the next New does.
    void pagesKeepTheLanguageOfTheirLastFill()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::T150);
        // While a T150 document is open, the language list is disabled.
        QVERIFY(!session.Find("ComboBox1")->isEnabled());
        session.PickType(TDeviceType::QS151); // a type change enables the language list again
        session.PickLanguage(0);
        QCOMPARE(KeyCell(session, 2, 0), QString("key 1"));
        QCOMPARE(session.Find<QCheckBox>("CB7")->text(), QString("enable general access code"));
        // New refills the page, so the texts now follow the Russian choice made after the earlier
        // fill.
        session.form->ANewExecute();
        QCOMPARE(KeyCell(session, 2, 0), QString("ключ 1"));
        QCOMPARE(session.Find<QCheckBox>("CB7")->text(), QString("Разрешение общего кода доступа"));
    }

    // Rows give a type, the page New must show for it, and the one chip write item that must be
    // enabled. PKU630XE has an empty write item, so none of the four is enabled.
    void newShowsTheTypesPageWithDefaultsAndItsWriteItem_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("writeItem");
        QTest::newRow("T150") << TDeviceType::T150 << "TabSheet1"
                              << "N24c163";
        QTest::newRow("LMR 702") << TDeviceType::LMR702 << "TabSheet2"
                                 << "N24c163";
        QTest::newRow("PKU-630") << TDeviceType::PKU630 << "TabSheet4"
                                 << "N24c643";
        QTest::newRow("G300 after a DS1995 read") << TDeviceType::G300 << "TabSheet5"
                                                  << "DS19963";
        QTest::newRow("PKU-512S") << TDeviceType::PKU512S << "TabSheet7"
                                  << "N24c643";
        QTest::newRow("PKU-630XE") << TDeviceType::PKU630XE << "TabSheet10"
                                   << "";
    }
    void newShowsTheTypesPageWithDefaultsAndItsWriteItem()
    {
        QFETCH(TDeviceType, type);
        QFETCH(QString, page);
        QFETCH(QString, writeItem);
        WindowSession session;
        // Marks a DS1995 read as having happened. The G300 row checks that New still enables the
        // DS1996 write item.
        session.form->SetSmallIButton(true); // a DS1995 read before: New still shows the DS1996 page
        session.NewDocument(type);
        QVERIFY(session.PageShown(qPrintable(page)));
        // For each item, enabled must equal being the row's write item. This makes exactly one of
        // the four enabled, or none for the empty write item.
        for (const char* item : {"N24c163", "N24c323", "N24c643", "DS19963"})
            QCOMPARE(session.Enabled(item), writeItem == QLatin1String(item));
        for (const char* on : {"MCmd_Write", "MFile_Save", "N3", "ToolButton5", "ToolButton6", "N1"})
            QVERIFY2(session.Enabled(on), on);
        // New fills the general code with the default 0x9385.
        QCOMPARE(session.Record().GeneralCode, 0x9385);
        // The record's stored type name must match the list text for the chosen type.
        QCOMPARE(TypeNameText(session.Record()), TypeText(type));
        // A freshly made document does not count as modified.
        QVERIFY(!session.Modified());
    }

    // NewDocument with no type runs New while nothing is selected. New only shows the type hint
    // and leaves the pages hidden.
    void newAsksForATypeAndAfterChangesAsksToSaveFirst()
    {
        WindowSession session;
        session.NewDocument(std::nullopt);
        QCOMPARE(session.prompts.texts(), QStringList{"First, select the type of doorphone"});
        QVERIFY(session.PagesHidden());
        session.NewDocument(TDeviceType::T150);
        session.Record().Codes[0] = 0x1234;
        session.form->MarkModified();
        // Queued answers are used in order: Cancel by the first New below, then No by the second.
        session.prompts.answer(PromptAnswer::Cancel).answer(PromptAnswer::No);
        session.form->ANewExecute(); // Cancel keeps everything
        QCOMPARE(session.prompts.texts().last(), QString("Data have been modified. Do you want to save?"));
        QVERIFY(session.Record().Codes[0] == 0x1234 && session.Modified());
        session.form->ANewExecute(); // No makes the new document without saving
        // The No answer lets New replace the record. The new record has the empty 0xFFFF code and
        // is unmodified.
        QVERIFY(session.Record().Codes[0] == 0xFFFF && !session.Modified());
        // Answering No never opens a save dialog.
        QVERIFY(session.prompts.dialogs().isEmpty());
    }

    // The file is opened unmodified, so the type change asks nothing. It hides the page and
    // disables saving and writing. The record keeps its key bytes and only takes the new type
    // name.
    void typeChangeHidesThePageKeepsTheDataAndAfterChangesFollowsTheAnswer()
    {
        WindowSession session;
        session.Open(session.WriteDataFile("t150.kvr", TDeviceType::T150, 0x01)); // unmodified
        session.PickType(TDeviceType::PKU512S);
        QVERIFY(session.PagesHidden());
        for (const char* off : {"MCmd_Write", "MFile_Save", "N3", "N5", "ToolButton5", "N1"})
            QVERIFY2(!session.Enabled(off), off);
        // After the change only the read items suit the new type. PKU-512S gets the 24C16 and
        // 24C64 reads; G300 gets the DS1995 and DS1996 reads but not 24C16.
        QVERIFY(session.Enabled("N24c162") && session.Enabled("N24c642"));
        QCOMPARE(TypeNameText(session.Record()), QString("PKU-512S"));
        QCOMPARE(session.Record().KeySlots[0].bytes[0], 1);
        session.PickType(TDeviceType::G300);
        QVERIFY(session.Enabled("DS19952") && session.Enabled("DS19962") && !session.Enabled("N24c162"));

        session.PickType(TDeviceType::PKU630);
        // New for PKU-630, then a modification, so the next type change asks first.
        session.form->ANewExecute();
        session.Record().Codes[0] = 0x1357;
        session.form->MarkModified();
        session.prompts.answer(PromptAnswer::Cancel);
        session.PickType(TDeviceType::LMR702);
        // Cancel puts the list back on the shown type's entry (index 4, the PKU-630 entry used
        // again below) and keeps its page and the modified flag.
        QCOMPARE(session.Find<QComboBox>("CBox2")->currentIndex(), 4);
        QVERIFY(session.PageShown("TabSheet4") && session.Modified());

        // No changes the type without saving.
        session.prompts.answer(PromptAnswer::No);
        session.PickType(TDeviceType::PKU618);
        // The only dialog so far is the one from the Open at the start of this test.
        QCOMPARE(session.prompts.dialogs().size(), 1); // the Open at the start; no save dialog
        QVERIFY(!session.Modified() && session.PagesHidden());
        QCOMPARE(TypeNameText(session.Record()), QString("PKU-618"));

        // Cancel with a record that names no type selects no entry rather than a wrong one.
        session.form->ANewExecute();
        // Clears the record's type name. After Cancel, the list cannot map the record to an entry,
        // so it shows index -1.
        StoreTypeName(session.Record(), std::nullopt);
        session.form->MarkModified();
        session.prompts.answer(PromptAnswer::Cancel);
        session.PickType(TDeviceType::PKU511);
        QCOMPARE(session.Find<QComboBox>("CBox2")->currentIndex(), -1);
        // The page shown by the last New stays visible.
        QVERIFY(session.PageShown("TabSheet3"));
    }

    // After a cancelled change, CurrentType still reports PKU-630XE. InsertKey goes to that type's
    // extension slots, padding the three given bytes with 0xFF to four, and the plain key slots
    // stay empty.
    void aCancelledTypeChangeLeavesKeysGoingWhereTheShownTypeKeepsThem()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::PKU630XE);
        session.Record().Codes[0] = 0x1357;
        session.form->MarkModified();
        session.prompts.answer(PromptAnswer::Cancel);
        session.PickType(TDeviceType::PKU630);
        QCOMPARE(session.form->CurrentType(), TDeviceType::PKU630XE);
        session.form->InsertKey({0x3C, 0x2B, 0x1A});
        QCOMPARE(session.form->Store().ExtensionKeySlots[0].bytes,
                 (std::array<std::uint8_t, 4>{0x3C, 0x2B, 0x1A, 0xFF}));
        QVERIFY(session.Record().KeySlots[0].isEmpty());
    }

    // Eight rows: each of four commands, paired with either an Escape in the save dialog or a
    // chosen path that cannot be written.
    void yesToSavingFirstGoesOnOnlyOnceTheDocumentIsWritten_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("dialogCancelled"); // otherwise the chosen file cannot be written
        for (const char* command : {"close", "New", "Open", "type change"}) {
            QTest::addRow("%s, save dialog cancelled", command) << command << true;
            QTest::addRow("%s, write fails", command) << command << false;
        }
    }
    void yesToSavingFirstGoesOnOnlyOnceTheDocumentIsWritten()
    {
        QFETCH(QString, command);
        QFETCH(bool, dialogCancelled);
        WindowSession session;
        session.NewDocument(TDeviceType::PKU630);
        session.Record().Codes[0] = 0x1234;
        session.form->MarkModified();
        // A plain file named "plain" means "plain/doc.kvr" has a file, not a folder, as its
        // parent, so creating it fails.
        WriteAll(session.File("plain"), "x");
        // Yes answers the save-first question. The queued choice then answers the save dialog that
        // follows.
        session.prompts.answer(PromptAnswer::Yes);
        if (dialogCancelled)
            session.prompts.choose(std::nullopt);
        else
            session.prompts.choose(FileDialogChoice{session.File("plain/doc.kvr"), 1}); // its folder is a file
        if (command == "close")
            QVERIFY(!session.form->close());
        else if (command == "New")
            session.form->ANewExecute();
        else if (command == "Open")
            session.form->MFile_OpenClick();
        else
            session.PickType(TDeviceType::LMR702);
        // Only the save dialog appears. When saving fails, the command stops before Open could
        // show its own dialog.
        QCOMPARE(session.prompts.dialogs().size(), 1); // the save dialog, and no open dialog after it
        // One message is the save-first question. A failed write adds the error message as a
        // second.
        QCOMPARE(session.prompts.messages().size(), dialogCancelled ? 1 : 2);
        QVERIFY(session.form->isVisible() && session.Modified());
        QCOMPARE(session.Record().Codes[0], 0x1234);
        // Even for the type change, the list stays on the PKU-630 entry (index 4) and its page
        // stays shown.
        QCOMPARE(session.Find<QComboBox>("CBox2")->currentIndex(), 4);
        QVERIFY(session.PageShown("TabSheet4"));
        // Checks that every queued answer and choice was used, so none was skipped by the command
        // stopping early.
        QVERIFY(session.prompts.allAnswersUsed());
    }

    // "No" to saving first lets the command replace the document; a command that then stops
    // before it does leaves the edit protected: still modified, with its file and title.
    void aCommandCancelledAfterNoLeavesTheDocumentAsItWas_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("read, Cancel at insert chip") << "read";
        QTest::newRow("Open, Escape in the file dialog") << "open";
        QTest::newRow("Open, a file too short") << "open short";
        QTest::newRow("Open, a damaged file declined") << "open damaged";
        QTest::newRow("a recent file that is gone") << "recent";
    }
    void aCommandCancelledAfterNoLeavesTheDocumentAsItWas()
    {
        QFETCH(QString, command);
        WindowSession session;
        // A connected programmer makes the read command available for the "read" row.
        session.ConnectProgrammer();
        const QString path = session.WriteDataFile("lesnaya5.kvr", TDeviceType::T150);
        session.Open(path);
        session.Record().Codes[4] = 0x2468;
        const QString title = session.form->windowTitle();
        // The No answers the save-first question that each command asks, because the record has
        // been edited.
        session.prompts.answer(PromptAnswer::No);
        if (command == "read") {
            // The second answer, Cancel, goes to the insert-chip prompt of the 24C16 read.
            session.prompts.answer(PromptAnswer::Cancel);
            session.Trigger("N24c162");
        } else if (command == "open") {
            session.prompts.choose(std::nullopt);
            session.form->MFile_OpenClick();
        } else if (command == "open short") {
            // One byte shorter than LegacyDataFileSize is too short to load.
            WriteAll(session.File("short.kvr"), Filled(LegacyDataFileSize - 1, 0));
            session.Open(session.File("short.kvr"));
        } else if (command == "open damaged") {
            auto damaged = std::make_unique<TIntercomData>(session.Record());
            // A zeroed type name makes the file count as damaged. The second No declines loading
            // it.
            damaged->TypeName.fill(0);
            WriteAll(session.File("damaged.kvr"), DataFileBytes(*damaged));
            session.prompts.answer(PromptAnswer::No);
            session.Open(session.File("damaged.kvr"));
        } else {
            // Removes the opened file, then triggers the first recent-file item.
            QFile::remove(path);
            session.Trigger("MRecent_1");
        }
        QCOMPARE(session.Record().Codes[4], 0x2468);
        QVERIFY(session.Modified());
        QCOMPARE(session.form->Document().DocumentPath, path);
        QVERIFY(session.form->Document().HasFileName);
        QCOMPARE(session.form->windowTitle(), title);
        QVERIFY(session.PageShown("TabSheet1"));
        // The next New asks again.
        session.prompts.answer(PromptAnswer::Cancel);
        session.form->ANewExecute();
        QCOMPARE(session.prompts.texts().last(), QString("Data have been modified. Do you want to save?"));
        QCOMPARE(session.Record().Codes[4], 0x2468);
        QVERIFY(session.prompts.allAnswersUsed());
    }

    // Save on an unnamed document opens the save dialog. It proposes the type's list text as the
    // name and kvr as the default suffix, with data-file and binary filters.
    void saveOfANewDocumentProposesTheTypeAndWritesADataFile()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::LMR70x2680);
        const QString path = session.File("lmr.kvr");
        // Filter index 1 is the data-file entry.
        session.prompts.choose(FileDialogChoice{path, 1});
        session.form->ASaveExecute();
        const FileDialogRequest& dialog = session.prompts.dialogs().constFirst();
        QCOMPARE(dialog.fileName, QString("LMR 70\u0445-2680"));
        QCOMPARE(dialog.defaultSuffix, QString("kvr"));
        QCOMPARE(dialog.filters, QString("файл данных(*.kvr)|*.kvr|бинарный файл(*.bin)|*.bin"));
        // A data file written by Save is exactly DataFileSize bytes long.
        QCOMPARE(ReadAll(path).size(), DataFileSize);
        // The title is the connection caption, three spaces, then the full path.
        QVERIFY(session.form->windowTitle().endsWith("   " + path));
        session.form->MarkModified();
        // The document now has a file, so Save writes to it without a dialog and the dialog count
        // stays 1.
        session.form->ASaveExecute(); // named now: no dialog
        QCOMPARE(session.prompts.dialogs().size(), 1);
        // After a successful save, close needs no question and returns true.
        QVERIFY(session.form->close()); // saved: nothing asked
        QVERIFY(session.prompts.messages().isEmpty());
    }

    // For a new PKU-630XE, Save proposes "PKU630XE" with the binary filter (index 2) and writes a
    // 65536-byte dump. The second queued choice cancels the following Save As.
    void saveOfANewPku630XEProposesAChipDump()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::PKU630XE);
        const QString path = session.File("xe.bin");
        session.prompts.choose(FileDialogChoice{path, 2}).choose(std::nullopt);
        session.form->ASaveExecute();
        QCOMPARE(session.prompts.dialogs().constFirst().fileName, QString("PKU630XE"));
        QCOMPARE(session.prompts.dialogs().constFirst().filterIndex, 2);
        QCOMPARE(ReadAll(path).size(), 65536);
        // Save As proposes the hyphenated list text even where Save proposed another name.
        session.form->ASaveAsExecute(); // Save As proposes the type's list text, also for this type
        QCOMPARE(session.prompts.dialogs().last().fileName, QString("PKU-630XE"));
    }

    // Queued replies: pick the existing file, answer No to overwriting, then cancel the dialog
    // that reopens. The file keeps its "keep" bytes and two dialogs are counted.
    void saveAsOverAnExistingFileAsksUntilTheUserAgrees()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::T150);
        const QString existing = session.File("old.kvr");
        WriteAll(existing, "keep");
        session.prompts.choose(FileDialogChoice{existing, 1}).answer(PromptAnswer::No).choose(std::nullopt);
        session.form->ASaveAsExecute();
        QCOMPARE(ReadAll(existing), QByteArray("keep"));
        QCOMPARE(session.prompts.dialogs().size(), 2);
        QCOMPARE(session.prompts.texts(), QStringList{"File name already exists. Do you want to overwrite?"});
        // The declined file never becomes the document's file.
        QVERIFY(!session.form->Document().HasFileName);
        QVERIFY(session.form->Document().DocumentPath.isEmpty());

        // Picking the same file and answering Yes overwrites it with a full data file, and the
        // document takes the path.
        session.prompts.choose(FileDialogChoice{existing, 1}).answer(PromptAnswer::Yes);
        session.form->ASaveAsExecute();
        QCOMPARE(ReadAll(existing).size(), DataFileSize);
        QCOMPARE(session.form->Document().DocumentPath, existing);
    }

    // A save whose path cannot be created shows one "Failed to create file" message with the
    // caption "Error". The window stays open and the data stays modified.
    void aSaveThatCannotWriteKeepsTheWindowTheDataAndTheOldFile()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::T150);
        session.Record().Codes[0] = 0x1357;
        session.form->MarkModified();
        WriteAll(session.File("plain"), "x");
        session.prompts.choose(FileDialogChoice{session.File("plain/doc.kvr"), 1}); // its folder is a file
        session.form->ASaveExecute();
        QCOMPARE(session.prompts.messages().size(), 1);
        QVERIFY(session.prompts.messages().constFirst().text.startsWith("Failed to create file"));
        QCOMPARE(session.prompts.messages().constFirst().caption, QString("Error"));
        QVERIFY(session.form->isVisible() && session.Modified());

        // The file was not written, so it is not the document's: closing with Yes asks for a
        // name again, and the same failure keeps the window open and the data modified.
        QVERIFY(!session.form->Document().HasFileName);
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle());
        // Yes to the close question reopens the save dialog. The same impossible path is chosen,
        // so the close is refused again.
        session.prompts.answer(PromptAnswer::Yes).choose(FileDialogChoice{session.File("plain/doc.kvr"), 1});
        QVERIFY(!session.form->close());
        QVERIFY(session.Modified());
        // The blocking file is left as it was.
        QCOMPARE(ReadAll(session.File("plain")), QByteArray("x"));
    }

    // The title shows the document's file only while the document has one. New and a type change
    // drop the file; Save As sets a new one.
    void theTitleNamesTheDocumentsFileOnlyWhileItHasOne()
    {
        WindowSession session;
        const QString path = session.WriteDataFile("a.kvr", TDeviceType::T150);
        const QString named = NotConnectedTitle() + "   " + path;
        session.Open(path);
        QCOMPARE(session.form->windowTitle(), named);
        // The programmer's status changes the caption in front of the file, not the file.
        session.notices.send(DeviceEvent::ConfigurationChanged, DeviceKind::Other);
        QCOMPARE(session.form->windowTitle(), named);
        session.form->ANewExecute();
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle());
        session.Open(path);
        session.PickType(TDeviceType::PKU618);
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle());
        // The choice is queued first because the unmodified New uses no dialog, so the following
        // Save As takes it.
        session.prompts.choose(FileDialogChoice{session.File("b.kvr"), 1});
        session.form->ANewExecute();
        session.form->ASaveAsExecute();
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle() + "   " + session.File("b.kvr"));
    }

    // Menu texts carry the shortcut after a tab. Ctrl+S must save both from the default focus
    // widget and while the menu bar has the focus.
    void theFileMenuShowsTheShortcutsAndCtrlSSaves()
    {
        WindowSession session;
        QCOMPARE(session.MenuText("MFile_New"), QString("New\tCtrl+N"));
        QCOMPARE(session.MenuText("MFile_Open"), QString("Open\tCtrl+O"));
        session.PickLanguage(0);
        QCOMPARE(session.MenuText("MFile_Save"), QString("Сохранить\tCtrl+S"));
        const QString path = session.WriteDataFile("a.kvr", TDeviceType::T150);
        session.Open(path);
        QVERIFY(session.Enabled("MFile_Save") && session.Enabled("ASave"));
        session.form->activateWindow();
        // The shortcut is sent with keyClick, so the window is first made active.
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        for (QWidget* focus : {QApplication::focusWidget(), static_cast<QWidget*>(session.form->menuBar())}) {
            focus->setFocus();
            session.Record().Codes[0] = 0x4321;
            session.form->MarkModified();
            QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
            QVERIFY2(!session.Modified(), focus->metaObject()->className()); // also while the menu bar has the focus
            auto saved = std::make_unique<TIntercomData>();
            QCOMPARE(LoadDataFile(*saved, path), LoadResult::Loaded);
            QCOMPARE(saved->Codes[0], 0x4321);
            // Overwrites the file with an empty record's bytes, so the next round's load shows
            // only that round's save.
            WriteAll(path, DataFileBytes(*std::make_unique<TIntercomData>()));
        }
    }

    // The second Open gives the dialog checked here. It has a fixed title and proposes "*.kvr",
    // because nothing has been opened through the dialog before.
    void openLoadsADataFileSelectsItsTypeAndShowsItsPage()
    {
        WindowSession session;
        session.Open(session.WriteDataFile("first.kvr", TDeviceType::T150));
        const QString path = session.WriteDataFile("a.kvr", TDeviceType::PKU512T, 0x5A);
        session.Open(path);
        const FileDialogRequest& dialog = session.prompts.dialogs().constFirst();
        QCOMPARE(dialog.title, QString("Открыть файл для записи в программатор"));
        QCOMPARE(dialog.fileName, QString("*.kvr"));
        // Index 9 is the list entry selected for the opened PKU-512T file, and TabSheet1 is its
        // page.
        QCOMPARE(session.Find<QComboBox>("CBox2")->currentIndex(), 9);
        QVERIFY(session.PageShown("TabSheet1"));
        // The key row reads "33 22 5A", whose last byte is the 0x5A passed to WriteDataFile.
        QCOMPARE(KeyCell(session, 2, 1), QString("33 22 5A"));
        QVERIFY(session.Enabled("MFile_Save") && session.Enabled("ASaveAs"));
        // Open leaves the chip items as the page's fill set them.
        QVERIFY(session.Enabled("N24c163") && session.Enabled("N5") && !session.Enabled("N24c643"));
        QVERIFY(!session.Modified());
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle() + "   " + path); // only the last file
        // The dialog remembers the file for the next time.
        session.prompts.choose(std::nullopt);
        session.form->MFile_OpenClick();
        // A cancelled Open still shows the dialog. It proposes the last opened path.
        QCOMPARE(session.prompts.dialogs().last().fileName, path);
    }

    // Rows give the bad file's content, whether it exists, and the start of the expected error
    // message.
    void openRefusesBadFilesAndKeepsThePreviousDocument_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("short") << Filled(LegacyDataFileSize - 1, 0) << true << "Error: cannot read the file";
        QTest::newRow("missing") << QByteArray() << false << "Error: cannot open the file";
    }
    void openRefusesBadFilesAndKeepsThePreviousDocument()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, message);
        WindowSession session;
        const QString good = session.WriteDataFile("good.kvr", TDeviceType::PKU630, 0x77);
        session.Open(good);
        if (exists) WriteAll(session.File("bad.kvr"), content);
        session.Open(session.File("bad.kvr"));
        QCOMPARE(session.prompts.messages().size(), 1);
        QVERIFY(session.prompts.messages().constFirst().text.startsWith(message));
        // A refused Open leaves the previous file in the title and in the document, keeps its key
        // byte and keeps its page shown.
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle() + "   " + good);
        QCOMPARE(session.form->Document().DocumentPath, good);
        QCOMPARE(session.Record().KeySlots[0].bytes[0], 0x77);
        QVERIFY(session.PageShown("TabSheet4"));
    }

    // With PKU-630XE selected, the open dialog starts on the binary filter with "*.bin". A data
    // file opened this way shows no page, but it still becomes the document's file and can be
    // saved.
    void openWithPku630XESelectedOffersChipDumpsAndShowsNoPageForDataFiles()
    {
        WindowSession session;
        session.PickType(TDeviceType::PKU630XE);
        session.Open(session.WriteDataFile("xe.kvr", TDeviceType::PKU630XE));
        QCOMPARE(session.prompts.dialogs().constFirst().filterIndex, 2);
        QCOMPARE(session.prompts.dialogs().constFirst().fileName, QString("*.bin"));
        QVERIFY(session.PagesHidden());
        QVERIFY(session.form->Document().HasFileName && session.Enabled("MFile_Save"));
    }

    void aDocumentSavedAsAChipDumpOpensAgainAndIsSavedAsAChipDump()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::PKU630);
        session.Record().KeySlots[0].bytes = {0x12, 0x34, 0x56, 0xFF};
        const QString dump = session.File("pku630.bin");
        session.prompts.choose(FileDialogChoice{dump, 2});
        session.form->ASaveAsExecute();
        // A PKU-630 document saved with the binary filter becomes a 4896-byte dump.
        QCOMPARE(ReadAll(dump).size(), 4896);

        session.NewDocument(TDeviceType::PKU630);
        // The second argument picks filter 2, so the file is read as a dump.
        session.Open(dump, 2);
        QCOMPARE(session.Record().KeySlots[0].bytes[0], 0x12);
        QVERIFY(session.PageShown("TabSheet4"));
        session.Record().KeySlots[0].bytes[0] = 0x21;
        session.form->MarkModified();
        session.form->ASaveExecute();
        // Save on a document opened from a dump writes a dump again, keeping the size at 4896.
        QCOMPARE(ReadAll(dump).size(), 4896); // still a dump, not a data file
        session.NewDocument(TDeviceType::PKU630);
        session.Open(dump, 2);

        // A dump that cannot be read changes nothing.
        WriteAll(session.File("huge.bin"), Filled(65537, '\x01'));
        session.Open(session.File("huge.bin"), 2);
        QCOMPARE(session.form->Document().DocumentPath, dump);
        QCOMPARE(session.Record().KeySlots[0].bytes[0], 0x21);
    }

    // Rows name the four ways to close: two menu actions, a tool button, and an empty name for the
    // window's own close.
    void everyCloseCommandAsksTheSaveFirstQuestion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("File/Exit") << "MFile_Exit";
        QTest::newRow("menu bar Exit") << "MExit";
        QTest::newRow("tool button") << "ToolButton10";
        QTest::newRow("close box") << "";
    }
    void everyCloseCommandAsksTheSaveFirstQuestion()
    {
        QFETCH(QString, command);
        WindowSession session;
        session.NewDocument(TDeviceType::T150);
        session.Record().Codes[0] = 0x1357;
        session.form->MarkModified();
        // Routes the request: an empty name calls close(), a name starting with "Tool" clicks that
        // button, and any other name triggers the action.
        const auto requestClose = [&] {
            if (command.isEmpty())
                session.form->close();
            else if (command.startsWith("Tool"))
                session.Find<QToolButton>(qPrintable(command))->click();
            else
                session.Trigger(qPrintable(command));
        };
        session.prompts.answer(PromptAnswer::Cancel);
        requestClose();
        QVERIFY(session.form->isVisible() && session.Modified());
        session.prompts.answer(PromptAnswer::No);
        requestClose();
        QVERIFY(!session.form->isVisible());
        // Both close attempts asked the save-first question, so exactly two messages were shown.
        QCOMPARE(session.prompts.messages().size(), 2);
    }

    // The session starts with one port entry carrying the programmer's vendor and product ids.
    // Discovery finds it at start, enables ToolButton11 and sets the connected title.
    void theProgrammerIsLookedForAtStartAndAfterEachPlugIn()
    {
        WindowSession session({}, {{"ttyACM0", "/dev/ttyACM0", true, ProgrammerVendorId, ProgrammerProductId}});
        QVERIFY(session.Enabled("ToolButton11"));
        QCOMPARE(session.form->windowTitle(), ConnectedTitle());
        QVERIFY(!session.port.isOpen()); // closed again after the version query

        // Empties the port list so the discovery after the next plug-in finds nothing.
        session.ports.list = QList<PortEntry>{};
        session.notices.send(DeviceEvent::Arrival, DeviceKind::Interface, ProgrammerInterface);
        // The Arrival notice only puts a status bar message; discovery runs after the
        // configuration notice.
        QCOMPARE(session.form->statusBar()->currentMessage(), QString("Вставлен новый интерфейс"));
        QVERIFY(!session.form->statusBar()->isHidden());
        session.notices.send(DeviceEvent::ConfigurationChanged, DeviceKind::Other);
        QCOMPARE(session.form->statusBar()->currentMessage(), QString("конфигурация изменена"));
        // Discovery after a plug-in speaks up when it finds nothing.
        QCOMPARE(session.prompts.texts(), QStringList{"There is no connection of the programmer"});
        QVERIFY(!session.Enabled("ToolButton11"));
    }

    // Plugging the programmer in while the window closes: discovery never runs over a window that
    // is gone (its messages stayed on the screen and the program kept running).
    void aPlugInWhileTheWindowClosesRunsNoDiscoveryAfterIt_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("the save-first question, No") << "question" << PromptAnswer::No << true;
        QTest::newRow("the save-first question, Cancel: found once answered")
            << "question" << PromptAnswer::Cancel << false;
        // The query row closes the window on the first idle after the plug-in, which falls inside
        // the version query.
        QTest::newRow("the version query: closes once it has answered") << "query" << PromptAnswer::Ok << true;
    }
    void aPlugInWhileTheWindowClosesRunsNoDiscoveryAfterIt()
    {
        QFETCH(QString, during);
        QFETCH(PromptAnswer, answer);
        QFETCH(bool, closes);
        WindowSession session; // no programmer at start
        session.ports.list =
            QList<PortEntry>{{"ttyACM0", "/dev/ttyACM0", true, ProgrammerVendorId, ProgrammerProductId}};
        const auto plugIn = [&session] {
            session.notices.send(DeviceEvent::Arrival, DeviceKind::Interface, ProgrammerInterface);
            session.notices.send(DeviceEvent::ConfigurationChanged, DeviceKind::Other);
        };
        QStringList question;
        if (during == "question") {
            session.NewDocument(TDeviceType::T150);
            session.Record().Codes[0] = 0x1234;
            session.form->MarkModified();
            session.prompts.answer(answer);
            // whileAsking runs the plug-in while the save-first question is open.
            session.prompts.whileAsking = plugIn;
            session.form->close();
            // Keeps the first message text, the save-first question, to compare against everything
            // shown by the end.
            question = QStringList{session.prompts.texts().value(0)};
        } else {
            session.clock.duringNextIdle = [&session] { session.form->close(); };
            plugIn();
        }
        // QTRY_COMPARE spins the event loop until the window's visibility matches, so a delayed
        // close or discovery gets to run.
        QTRY_COMPARE(session.form->isVisible(), !closes);
        // No failure of a version query whose port the close took away.
        QCOMPARE(session.prompts.texts(), question);
        // The programmer is found if the query ran before the close, or if Cancel kept the window
        // so discovery ran once the question was answered.
        const bool found = during == "query" || !closes;
        QCOMPARE(session.Enabled("ToolButton11"), found);
        // openAttempts counts port opens, so 0 means discovery never touched the port.
        QCOMPARE(session.port.openAttempts, found ? 1 : 0);
        if (!closes) return;
        // A plug-in after the window has gone must not open the port or show anything.
        plugIn(); // after the window has gone
        QCOMPARE(session.port.openAttempts, found ? 1 : 0);
        QCOMPARE(session.prompts.texts(), question);
    }

    // When the only programmer port fails to open, start-up reports it once, with the port path
    // and the system's error text. The window stays not connected.
    void aGivenPortThatCannotBeOpenedIsReportedOnceAtStartUp()
    {
        WindowSession session({}, {{"ttyUSB9", "/dev/ttyUSB9", true, ProgrammerVendorId, ProgrammerProductId}},
                              PortOpenResult::Failed);
        QCOMPARE(session.prompts.texts(),
                 QStringList{"This port is busy or absent (port /dev/ttyUSB9).\nDevice or resource busy"});
        QCOMPARE(session.form->windowTitle(), NotConnectedTitle());
        QVERIFY(!session.Enabled("ToolButton11"));
    }

    // Rows give a typed name, a 1-based filter index and the name that must be written. The
    // extension is added only when the last path part has none; a typed extension is kept even if
    // it differs from the filter's.
    void aSavedNameWithoutExtensionGetsTheSelectedFiltersExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");
        QTest::newRow("data file") << "/d/block7" << 1 << "/d/block7.kvr";
        QTest::newRow("chip dump") << "/d/block7" << 2 << "/d/block7.bin";
        QTest::newRow("type name as proposed") << "/d/PKU-630XE" << 2 << "/d/PKU-630XE.bin";
        QTest::newRow("extension typed") << "/d/dump.bin" << 2 << "/d/dump.bin";
        QTest::newRow("other extension typed") << "/d/old.kvr" << 2 << "/d/old.kvr";
        // The dot in "v1.2" is in a folder name, so it does not count as an extension.
        QTest::newRow("dotted folder") << "/d/v1.2/block7" << 2 << "/d/v1.2/block7.bin";
    }
    void aSavedNameWithoutExtensionGetsTheSelectedFiltersExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        // NameFilters splits the pipe-separated name/pattern pairs into one entry per filter, so
        // the 1-based index is reduced by one.
        const QStringList filters = NameFilters("файл данных(*.kvr)|*.kvr|бинарный файл(*.bin)|*.bin");
        QCOMPARE(WithSuffixOfFilter(typed, filters[filterIndex - 1], "kvr"), written);
    }

    void theAboutBoxShowsTheProgramsVersionInTheChosenLanguage()
    {
        QCoreApplication::setApplicationVersion("2.3.4");
        // The about box takes the language as a constructor argument, independent of any session.
        TAboutBox russian(nullptr, Language::Russian);
        QCOMPARE(russian.windowTitle(), QString("О программе..."));
        QCOMPARE(russian.findChild<QLabel*>("Version")->text(), QString("Версия 2.3.4"));
        // Clearing the version checks the label when no application version is set: the English
        // box then shows "Version 4.1".
        QCoreApplication::setApplicationVersion(QString());
        QCOMPARE(TAboutBox(nullptr, Language::English).findChild<QLabel*>("Version")->text(), QString("Version 4.1"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
