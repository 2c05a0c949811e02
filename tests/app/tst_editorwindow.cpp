// The editor tools of the window, driven by keystrokes: undo and redo of every kind of change
// back to the saved state, finding a key by typing it or presenting it to the reader, the recent
// files across a restart, and the keys of a page to a spreadsheet file and back.

#include "WindowSession.h"

#include "app/AboutBox.h"

#include "views/ConfigCheckBox.h"
#include "views/StringGrid.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Typed as the keyboard delivers it: every key to the widget that has the focus when it comes.
void TypeIntoFocus(const QByteArray& characters)
{
    // QApplication::focusWidget() is read again for each character, so if one keystroke moves the
    // focus (for instance into a cell editor), the characters after it go to the new widget, as
    // real typing would. processEvents after the loop lets queued work settle before the caller
    // checks the record.
    for (const char character : characters) QTest::keyClick(QApplication::focusWidget(), character);
    QApplication::processEvents();
}

// The modifier defaults to Control, so a bare key gives a shortcut: Key_S is Ctrl+S and Key_W is
// Ctrl+W. The key goes to whatever has the focus, so callers set the focus first.
void PressInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
}

// Undo is Ctrl+Z and Redo is Ctrl+Shift+Z, both sent to the focused widget; the tests focus a grid
// before each, because a hidden or unfocused page would not receive them.
void Undo() { PressInFocus(Qt::Key_Z); }
void Redo() { PressInFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

// scrollTo comes first so that the cell's rectangle lies inside the viewport when its centre is
// clicked. The model index takes (row, column), while CellRect takes (column, row).
void ClickCell(StringGrid* grid, int column, int row)
{
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(column, row).center());
    QApplication::processEvents();
}

// Three key bytes with 0xFF as the fourth, the form every stored key has in these tests. The grid
// shows the bytes last-first: Slot(0xD5, 0xC4, 0xB3) reads "B3 C4 D5".
KeySlot Slot(std::uint8_t first, std::uint8_t second, std::uint8_t third)
{
    return KeySlot{{first, second, third, 0xFF}};
}

} // namespace

class EditorWindowTest : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoTakeBackATypedKeyBackToTheSavedState()
    {
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.ConnectProgrammer();
        session.Open(session.WriteDataFile("keys.kvr", TDeviceType::LMR702));
        QApplication::processEvents();
        // A freshly opened document has no history, so both actions start disabled.
        QVERIFY(!session.Enabled("AUndo") && !session.Enabled("ARedo"));
        session.Find<QToolButton>("ToolButton5")->click(); // a reader on: the table takes typed keys
        auto* grid = session.Find<StringGrid>("SGrid2");
        ClickCell(grid, 2, 1);
        // Typed in display order, "B3C4D5" is stored reversed as D5 C4 B3.
        TypeIntoFocus("B3C4D5");
        QCOMPARE(session.Record().KeySlots[1], Slot(0xD5, 0xC4, 0xB3));
        QVERIFY(session.Modified() && session.Enabled("AUndo"));

        grid->SelectCell(4, 3); // the cell undo selects is the changed one, wherever the user is
        grid->setFocus();
        Undo();
        // Undo puts back the slot's bytes from the file, and because the record now equals the
        // file, Modified clears even though Redo is available.
        QCOMPARE(session.Record().KeySlots[1], Slot(0xFF, 0xFF, 0xFF));
        QCOMPARE(grid->Cell(2, 1), QString("FF FF FF"));
        QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(2, 1));
        QVERIFY(!session.Modified()); // back at what the file holds
        QVERIFY(!session.Enabled("AUndo") && session.Enabled("ARedo"));

        Redo();
        QCOMPARE(session.Record().KeySlots[1], Slot(0xD5, 0xC4, 0xB3));
        QCOMPARE(grid->Cell(2, 1), QString("B3 C4 D5"));
        QVERIFY(session.Modified());

        // Saved there, the typed key is the saved state: undoing it modifies the document.
        session.Trigger("ASave");
        // After the save the typed key is the baseline: undo moves away from the file, so the
        // document becomes Modified, and redo returns to it. Modified follows the file's content,
        // not the position in the history.
        Undo();
        QVERIFY(session.Modified());
        Redo();
        QVERIFY(!session.Modified());
    }

    // Modified means the record differs from its file: after Ctrl+S the keys that follow, and
    // the releases that reach the table after a box has closed, change no byte and leave the
    // status line and Exit as quiet as after the save.
    void keysThatChangeNoByteLeaveASavedDocumentUnmodified_data()
    {
        // The column names what follows Ctrl+S; the empty row checks Ctrl+S on its own.
        QTest::addColumn<QString>("after");
        QTest::newRow("Ctrl+S") << "";
        QTest::newRow("Ctrl+W writing the chip") << "Ctrl+W";
        QTest::newRow("Enter closing the About box") << "About";
        QTest::newRow("Alt+N answering a question") << "Alt+N";
    }
    void keysThatChangeNoByteLeaveASavedDocumentUnmodified()
    {
        QFETCH(QString, after);
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.ConnectProgrammer();
        const QString path = session.WriteDataFile("lesnaya5.kvr", TDeviceType::T150);
        session.Open(path);
        // The status line is refreshed before it is read, so the label shows the current state. A
        // hidden label counts as an empty text, so a hidden label and a blank one compare the
        // same.
        const auto statusModified = [&] {
            session.form->RefreshStatusLine();
            auto* label = session.Find<QLabel>("StatusModified");
            return label->isVisibleTo(session.form.get()) ? label->text() : QString();
        };
        // Row n of column 1 holds Codes[n-1]: row 3 is Codes[2], and typing "0457" stores 0x0457.
        ClickCell(session.Find<StringGrid>("SGrid1"), 1, 3);
        TypeIntoFocus("0457");
        QCOMPARE(session.Record().Codes[2], 0x0457);
        QCOMPARE(statusModified(), QString("Modified"));

        // Reloading the file from disk shows that Ctrl+S really wrote the typed code.
        PressInFocus(Qt::Key_S);
        auto saved = std::make_unique<TIntercomData>();
        QCOMPARE(LoadDataFile(*saved, path), LoadResult::Loaded);
        QCOMPARE(saved->Codes[2], 0x0457);
        if (after == "Ctrl+W") {
            // Ok is queued for the chip prompt that Ctrl+W raises; allAnswersUsed then proves that
            // the prompt came.
            session.prompts.answer(PromptAnswer::Ok); // insert the chip
            PressInFocus(Qt::Key_W);
            QVERIFY(session.prompts.allAnswersUsed());
        } else if (after == "About") {
            // The press closes the box; its release reaches the table, which has the focus again.
            QTimer::singleShot(0, [&session] {
                auto* box = session.form->findChild<TAboutBox*>();
                QTest::keyPress(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            });
            session.Trigger("N6");
            QVERIFY(!session.form->findChild<TAboutBox*>());
            QTest::keyRelease(session.form->focusWidget(), Qt::Key_Return);
        } else if (after == "Alt+N") {
            // Only releases are sent, the tail of an Alt+N whose press answered a question box
            // that is already gone.
            QTest::keyRelease(session.form->focusWidget(), Qt::Key_N, Qt::AltModifier);
            QTest::keyRelease(session.form->focusWidget(), Qt::Key_Alt);
        }
        QApplication::processEvents();
        QVERIFY(!session.Modified());
        QCOMPARE(statusModified(), QString());
        // close() returns true when nothing refused the close. The recorded prompts must hold no
        // question about a modified document.
        QVERIFY(session.form->close()); // Exit asks nothing
        QVERIFY(session.prompts.texts().filter("modified").isEmpty());
    }

    void undoTakesBackACodeABoxAndFillCodesOneStepEach()
    {
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.NewDocument(TDeviceType::T150);
        QApplication::processEvents();
        const auto before = std::make_unique<TIntercomData>(session.Record());
        auto* grid = session.Find<StringGrid>("SGrid1");
        ClickCell(grid, 1, 5);
        TypeIntoFocus("2468");
        QCOMPARE(session.Record().Codes[4], 0x2468);
        // Takes the last visible and enabled ConfigCheckBox, falling back to the first one found.
        // It is clicked at x = 4, mid-height, near the box's left edge.
        auto* box = session.form->findChildren<ConfigCheckBox*>().constFirst();
        for (ConfigCheckBox* shown : session.form->findChildren<ConfigCheckBox*>())
            if (shown->isVisible() && shown->isEnabled()) box = shown;
        const std::uint8_t configBefore = session.Record().ConfigByte;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QApplication::processEvents();
        QVERIFY(session.Record().ConfigByte != configBefore);
        session.Trigger("N5");
        QApplication::processEvents();
        // The value Fill codes left in Codes[7] is kept, so the redos below can be checked against
        // it.
        const std::uint16_t filled = session.Record().Codes[7];

        // The undos go back in reverse order: the fill, then the box, then the typed code, one
        // step each.
        grid->setFocus();
        Undo(); // Fill codes, all codes at once
        QCOMPARE(session.Record().Codes[7], before->Codes[7]);
        QCOMPARE(session.Record().Codes[4], 0x2468);
        Undo(); // the box
        QCOMPARE(session.Record().ConfigByte, configBefore);
        Undo(); // the code, its cell selected
        QCOMPARE(session.Record().Codes[4], before->Codes[4]);
        QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(1, 5));
        QVERIFY(!session.Modified());
        Redo();
        Redo();
        Redo();
        QCOMPARE(session.Record().Codes[7], filled);
        // After three redos all three changes are back, including the altered configuration byte.
        QCOMPARE(session.Record().ConfigByte == configBefore, false);
        QVERIFY(session.Modified());
    }

    void undoingAConversionGivesBackTheTypeAndItsPage()
    {
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.Open(session.WriteDataFile("house.kvr", TDeviceType::T150));
        QApplication::processEvents();
        const auto before = std::make_unique<TIntercomData>(session.Record());
        session.Trigger("toPKU630");
        QApplication::processEvents();
        QVERIFY(session.PageShown("TabSheet4"));
        session.Find<StringGrid>("SGrid4")->setFocus();
        Undo();
        QCOMPARE(session.form->CurrentType(), TDeviceType::T150);
        QVERIFY(session.PageShown("TabSheet1"));
        // The whole record is compared byte by byte over sizeof(TIntercomData), so the undo must
        // also restore the configuration byte and the header keys that the conversion changed.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&session.Record()), sizeof(TIntercomData)),
                 QByteArray(reinterpret_cast<const char*>(before.get()), sizeof(TIntercomData)));
        // The focus moves to SGrid1 because the undo brought back TabSheet1 and hid SGrid4's page.
        session.Find<StringGrid>("SGrid1")->setFocus();
        Redo();
        QCOMPARE(session.form->CurrentType(), TDeviceType::PKU630);
        QVERIFY(session.PageShown("TabSheet4"));
    }

    void aNewDocumentStartsANewHistory()
    {
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.NewDocument(TDeviceType::LMR702);
        QApplication::processEvents();
        session.Record().KeySlots[0] = Slot(1, 2, 3);
        session.form->MarkModified();
        QApplication::processEvents();
        QVERIFY(session.Enabled("AUndo"));
        // No answers the save-first question that the modified new document raises before another
        // file opens.
        session.prompts.answer(PromptAnswer::No);
        session.Open(session.WriteDataFile("other.kvr", TDeviceType::LMR702, 0x44));
        QApplication::processEvents();
        QVERIFY(!session.Enabled("AUndo"));
        // Opening the other file drops the old history. WriteDataFile's last argument sets the
        // first byte of slot 0 (0x44 gives 44 22 33).
        QCOMPARE(session.Record().KeySlots[0], Slot(0x44, 0x22, 0x33));
    }

    void findingAKeySelectsItsCell_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QPoint>("cell");
        // The cell is (column, row): slot 0 appears in column 2 of the apartment table and in
        // column 1 of the key list.
        QTest::newRow("apartment table") << TDeviceType::T150 << "SGrid1" << QPoint(2, 1);
        QTest::newRow("key list") << TDeviceType::LMR702 << "SGrid2" << QPoint(1, 1);
    }
    void findingAKeySelectsItsCell()
    {
        QFETCH(TDeviceType, type);
        QFETCH(QString, gridName);
        QFETCH(QPoint, cell);
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.Open(session.WriteDataFile("keys.kvr", type, 0x11)); // slot 0: 11 22 33, shown "33 22 11"
        auto* grid = session.Find<StringGrid>(qPrintable(gridName));
        // The selection starts elsewhere, so the final check shows that the find moved it.
        grid->SelectCell(3, 4);
        grid->setFocus();
        QTest::keyClick(session.form.get(), Qt::Key_F, Qt::ControlModifier);
        auto* box = session.Find<QLineEdit>("FindKeyBox");
        QTRY_VERIFY(box->isVisible());
        box->setFocus();
        // The key is typed as displayed: "332211" matches the stored 11 22 33.
        QTest::keyClicks(box, "332211");
        auto* places = session.Find<QListWidget>("FindKeyPlaces");
        QCOMPARE(places->count(), 1);
        places->setFocus();
        places->setCurrentRow(0);
        QTest::keyClick(places, Qt::Key_Return);
        QCOMPARE(QPoint(grid->Col(), grid->Row()), cell);
        QVERIFY(!box->isVisible());

        // A key presented to the reader goes into the box and is not stored.
        session.Trigger("AFindKey");
        const QByteArray frame("\x44\x55\x66\xFF", 4); // 0x44 + 0x55 + 0x66 = 0xFF
        session.link.OnReaderFrame(frame, {});
        // While Find key is open, the reader's three key bytes fill the box, reversed for display.
        // Since no slot holds 44 55 66, no places are listed, and slot 1 stays empty.
        QCOMPARE(box->text(), QString("665544"));
        QCOMPARE(places->count(), 0);
        QVERIFY(!session.Find<QLabel>("FindKeySummary")->text().isEmpty());
        QCOMPARE(session.Record().KeySlots[1], Slot(0xFF, 0xFF, 0xFF));
    }

    void recentFilesAreKeptAcrossARestartAndOpenAsFileOpenDoes()
    {
        WindowSession session;
        const QString first = session.WriteDataFile("first.kvr", TDeviceType::LMR702, 0x51);
        const QString second = session.WriteDataFile("second.kvr", TDeviceType::PKU630, 0x52);
        session.Open(first);
        session.Open(second);
        QCOMPARE(session.prompts.dialogs().last().folder, session.dir.path());
        // Destroying the form and building a new one with the same ini path, prompts and
        // programmer pieces acts as a restart, so the recent list can only come from the ini file.
        session.form.reset();
        session.form =
            std::make_unique<TForm1>(TForm1Setup{session.prompts,
                                                 session.IniPath(),
                                                 ProgrammerPieces{session.link, session.ports, session.notices},
                                                 {},
                                                 &session.sounds});
        session.form->show();
        QVERIFY(session.Find<QMenu>("MRecent")->isEnabled());
        // The most recent file comes first: second.kvr was opened last. Only two files were
        // opened, so the third entry is hidden.
        QVERIFY(session.Find<QAction>("MRecent_1")->text().endsWith("second.kvr"));
        QVERIFY(session.Find<QAction>("MRecent_2")->text().endsWith("first.kvr"));
        QVERIFY(!session.Find<QAction>("MRecent_3")->isVisible());
        session.Trigger("MRecent_2");
        QApplication::processEvents();
        QCOMPARE(session.Record().KeySlots[0], Slot(0x51, 0x22, 0x33));
        QVERIFY(session.PageShown("TabSheet2"));
        // Opening through the recent list moves that file back to the top.
        QVERIFY(session.Find<QAction>("MRecent_1")->text().endsWith("first.kvr"));

        // Modified, the save-first question comes as for File > Open; Cancel keeps the document.
        session.Record().KeySlots[0] = Slot(1, 2, 3);
        session.form->MarkModified();
        // Cancel answers the save-first question. The document stays as it was, and allAnswersUsed
        // proves that the question was asked.
        session.prompts.answer(PromptAnswer::Cancel);
        session.Trigger("MRecent_2");
        QCOMPARE(session.Record().KeySlots[0], Slot(1, 2, 3));
        QVERIFY(session.prompts.allAnswersUsed());
    }

    void keysGoToASpreadsheetAndComeBackLineByLine()
    {
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.Open(session.WriteDataFile("keys.kvr", TDeviceType::LMR702, 0x11));
        session.Record().KeySlots[5] = Slot(0x0A, 0x0B, 0x0C);
        session.form->MarkModified();
        const QString csv = session.File("keys.csv");
        // The dialog choice gives the export path with filter 1, and Ok answers the confirmation
        // after the export.
        session.prompts.choose(FileDialogChoice{csv, 1}).answer(PromptAnswer::Ok);
        session.Trigger("AExportKeys");
        QStringList lines = QString::fromUtf8(ReadAll(csv)).split("\r\n", Qt::SkipEmptyParts);
        // The two keys are slot 0 (11 22 33 from WriteDataFile) and slot 5.
        QCOMPARE(lines.size(), 3); // the header and two keys

        session.prompts.answer(PromptAnswer::No); // do not save
        session.NewDocument(TDeviceType::LMR702);
        // Storing slot 5's key in slot 7 beforehand makes the import refuse the line for slot 5 as
        // a duplicate.
        session.Record().KeySlots[7] = Slot(0x0A, 0x0B, 0x0C); // the second key is already stored
        session.form->MarkModified();
        QApplication::processEvents();
        lines << "not,a,key,line";
        // The lines are joined with CRLF and ended with one, as the exported file is.
        WriteAll(csv, lines.join("\r\n").toUtf8() + "\r\n");
        session.prompts.choose(FileDialogChoice{csv, 1}).answer(PromptAnswer::Ok);
        session.Trigger("AImportKeys");
        QCOMPARE(session.Record().KeySlots[0], Slot(0x11, 0x22, 0x33));
        // A summary, then every line in the scrollable list.
        QCOMPARE(session.prompts.texts().constLast(),
                 QString("Lines with keys: 3. Stored in the cells they name: 1, in other cells of the same apartment "
                         "or row: 0, refused: 2. Where each line went is listed below."));
        const QStringList report = session.prompts.messages().constLast().details.split('\n');
        QCOMPARE(report.size(), 3);
        QVERIFY2(report[0].startsWith("line 2"), qPrintable(report[0]));
        QVERIFY2(report[1].contains("duplicate"), qPrintable(report[1]));
        QVERIFY2(report[2].startsWith("line 4"), qPrintable(report[2]));
        QCOMPARE(session.Find<StringGrid>("SGrid2")->Cell(1, 1), QString("33 22 11"));

        // The import is one step.
        QApplication::processEvents();
        session.Find<StringGrid>("SGrid2")->setFocus();
        // One undo removes the whole import, clearing slot 0, while slot 7, set before the import,
        // keeps its key.
        Undo();
        QCOMPARE(session.Record().KeySlots[0], Slot(0xFF, 0xFF, 0xFF));
        QCOMPARE(session.Record().KeySlots[7], Slot(0x0A, 0x0B, 0x0C));

        // A file refused whole is named with the line that shows why.
        WriteAll(csv, "\r\nSGrid2,1,1,33 22 11\r\n");
        session.prompts.choose(FileDialogChoice{csv, 1});
        session.Trigger("AImportKeys");
        QCOMPARE(session.prompts.texts().constLast(),
                 "The file was not read: " + csv +
                     ", line 2: no header line naming the columns table, row or apartment, column and key");
    }

    // A key refused as a duplicate: the status line offers to show where its copy is, and the
    // offer opens Find key on that key.
    void aRefusedDuplicateOffersToShowWhereItsCopyIs()
    {
        WindowSession session;
        session.ConnectProgrammer();
        session.NewDocument(TDeviceType::LMR702);
        session.Find<QToolButton>("ToolButton5")->click();
        auto* list = session.Find<StringGrid>("SGrid2");
        list->setFocus();
        list->SelectCell(1, 3);
        // InsertKey stores the key at the selected cell. The first insert at row 3 is taken; the
        // same key at row 5 is refused as a duplicate, which shows the offer.
        session.form->InsertKey({0x01, 0x02, 0x03});
        auto* offer = session.Find<QLabel>("StatusShowDuplicate");
        QVERIFY(offer->isHidden());
        list->SelectCell(1, 5);
        session.form->InsertKey({0x01, 0x02, 0x03});
        QVERIFY(!offer->isHidden());
        QVERIFY(offer->text().contains("Show where it is"));

        // linkActivated is emitted directly with "find", as a click on the link would emit it.
        emit offer->linkActivated(QStringLiteral("find"));
        // Spaces are removed before comparing, so the check holds whether or not the box spaces
        // the hex; the key appears reversed as 030201.
        QCOMPARE(session.Find<QLineEdit>("FindKeyBox")->text().remove(' '), QString("030201"));
        auto* places = session.Find<QListWidget>("FindKeyPlaces");
        QCOMPARE(places->count(), 1);
        QVERIFY2(places->item(0)->text().contains("11"), qPrintable(places->item(0)->text()));

        session.form->InsertKey({0x04, 0x05, 0x06}); // the next key stored ends the offer
        QVERIFY(offer->isHidden());
    }

    void theEmptyWindowSaysWhatToDoFirst()
    {
        WindowSession session;
        auto* hint = session.Find<QLabel>("StartHint");
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QString("Choose a controller type, then read a chip or open a file"));
        // PickLanguage(0) switches the window to Russian. '&' is removed from the menu title
        // because it only marks the mnemonic.
        session.PickLanguage(0);
        QCOMPARE(hint->text(), QString("Выберите тип контроллера, затем прочитайте микросхему или откройте файл"));
        QCOMPARE(session.Find<QMenu>("MEdit")->title().remove('&'), QString("Правка"));
        session.NewDocument(TDeviceType::LMR702);
        // The hint hides once a document exists.
        QVERIFY(!hint->isVisible());
    }
};

// QTEST_MAIN builds the QApplication that focusWidget, processEvents and the simulated keys need.
QTEST_MAIN(EditorWindowTest)
#include "tst_editorwindow.moc"
