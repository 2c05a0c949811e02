// The grid and field building blocks the editing rules rely on: cell addressing with the fixed
// row and column, key handlers that can swallow a key before the cell sees it, masked fields.

#include "views/FocusTracker.h"
#include "views/MaskEdit.h"
#include "views/SettingSpinEdit.h"
#include "views/StringGrid.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QTest>

// Each slot builds a bare StringGrid or MaskEdit, or a SettingSpinEdit, drives it with QTest key
// and mouse events, and checks the cells, signals and stored values the editing rules depend on;
// Cell, SetCell and SelectCell take the column first and the row second.
class GridAndFieldsTest : public QObject {
    Q_OBJECT
private slots:
    // Row 0 holds the header and column 0 the row labels; the checks below show that data starts
    // at row 1 and that the cursor stays inside the data area.
    void rowsGrowOneAtATimeBehindTheHeaderWhichTheCursorNeverEnters()
    {
        StringGrid grid("Grid", 3, 40);
        grid.BeginRows({"a", "b", "c"});
        // BeginRows writes the header into row 0 and leaves one empty data row, so a fresh table
        // counts 2 rows.
        QCOMPARE(grid.rowCount(), 2);
        grid.AppendRow({"1", "x"});
        // The first AppendRow after BeginRows fills the empty row that is already there, so the
        // count stays at 2.
        QCOMPARE(grid.rowCount(), 2);
        grid.AppendRow({"2", "y", "z"});
        // Each later AppendRow adds a row; a row shorter than the column count leaves its last
        // cells empty.
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.Cell(0, 0), QString("a"));
        QCOMPARE(grid.Cell(1, 1), QString("x"));
        QCOMPARE(grid.Cell(2, 1), QString()); // nothing of an earlier row survives
        QCOMPARE(grid.Cell(2, 2), QString("z"));
        // Several rows at once grow the table as as many single rows would.
        grid.AppendRows({"3", "p", "q", "4", "r", "s"});
        // The six values split into rows of three columns each, so two rows are added and the
        // count goes from 3 to 5.
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(grid.Cell(0, 3), QString("3"));
        QCOMPARE(grid.Cell(2, 4), QString("s"));
        // Column 5 and row 9 are both past the 3 columns and 5 rows, so nothing is written and
        // reading that cell back gives an empty string.
        grid.SetCell(5, 9, "outside"); // ignored
        QCOMPARE(grid.Cell(5, 9), QString());

        // The cursor stays out of the fixed row and column.
        grid.show();
        grid.SelectCell(1, 1);
        // Up from row 1 and Left from column 1 would land on the header row or the label column,
        // so both keys leave the cursor where it is.
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Left);
        QVERIFY(grid.Row() == 1 && grid.Col() == 1);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.Row(), 2);
    }

    // The handler is called for both the press and the release of each key, and a true return
    // stops the key before the grid or its editor acts on it.
    void theKeyHandlerSeesPressAndReleaseOnceAndCanSwallow()
    {
        StringGrid grid("Grid", 3, 3);
        grid.SetEditable(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.SelectCell(1, 1);
        QStringList seen;
        grid.SetKeyHandler([&](QKeyEvent& event, KeyPhase phase) {
            seen << (phase == KeyPhase::Press ? "press " : "release ") + event.text();
            return event.text() == "x"; // x never reaches a cell
        });
        // The handler swallows 'x', so no in-place editor opens even though the grid is editable.
        QTest::keyClick(&grid, 'x');
        QVERIFY(!grid.InPlaceEditor());
        // A key the handler lets through opens the in-place editor on the current cell and types
        // into it.
        QTest::keyClick(&grid, '5');
        QVERIFY(grid.InPlaceEditor());
        // Keys typed into the open editor also pass through the grid's handler, so this 'x' is
        // swallowed as well and never reaches the text.
        QTest::keyClick(grid.InPlaceEditor(), 'x');
        QTest::keyClick(grid.InPlaceEditor(), '6');
        QCOMPARE(grid.Cell(1, 1), QString("56")); // readable while typing
        // Each key appears once per phase, whether it was typed on the grid or in its editor, so
        // the handler is not called twice for one key.
        QCOMPARE(seen, (QStringList{"press x", "release x", "press 5", "release 5", "press x", "release x", "press 6",
                                    "release 6"}));
    }

    void aClickOnALabelCellLeavesTheCurrentCellAndEveryMoveIsReportedOnce()
    {
        StringGrid grid("Grid", 4, 6);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QList<QPair<int, int>> selected;
        // CellSelected passes the column first and the row second, matching the order that
        // SelectCell takes.
        connect(&grid, &StringGrid::CellSelected, &grid, [&](int column, int row) { selected.append({column, row}); });
        grid.SelectCell(2, 3);
        QCOMPARE(selected, (QList<QPair<int, int>>{{2, 3}}));
        // The model index takes the row first, so the lambda swaps its column and row arguments to
        // get the cell's rectangle.
        const auto click = [&](int column, int row) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                              grid.visualRect(grid.model()->index(row, column)).center());
        };
        click(0, 5); // a row label
        click(3, 0); // a header cell
        click(0, 0);
        // Clicks on the label column, on the header row and on their shared corner all leave the
        // current cell at 2,3 and report no move.
        QVERIFY(grid.Col() == 2 && grid.Row() == 3);
        QCOMPARE(selected.size(), 1);
        click(3, 4);
        QTest::keyClick(&grid, Qt::Key_Up);
        grid.SelectCell(0, 0); // the program cannot put the cursor on a label either
        // The click on 3,4 and the Up key each report once, and SelectCell(0,0) is moved onto the
        // first data cell 1,1 and reported there.
        QCOMPARE(selected, (QList<QPair<int, int>>{{2, 3}, {3, 4}, {3, 3}, {1, 1}}));
        // A fill reports nothing and keeps the cell.
        grid.SelectCell(2, 4);
        selected.clear();
        grid.BeginRows({"a", "b", "c", "d"});
        // Each call gives only the label column, so rows 1 to 5 exist afterwards and row 4 is
        // still a valid cell.
        for (int row = 1; row <= 5; ++row) grid.AppendRow({QString::number(row)});
        grid.EndRows();
        // BeginRows, AppendRow and EndRows emit no CellSelected, and the cursor keeps column 2 and
        // row 4 through the refill.
        QVERIFY(selected.isEmpty());
        QVERIFY(grid.Col() == 2 && grid.Row() == 4);
    }

    void escapeAndTabReachTheKeyHandlerFirstAndAClosedEditorShowsTheCell()
    {
        StringGrid grid("Grid", 3, 3);
        grid.SetEditable(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.SetCell(1, 1, "stored");
        grid.SelectCell(1, 1);
        QList<int> pressed;
        // The handler records presses only and returns false, so every key still reaches the grid
        // or the editor after it.
        grid.SetKeyHandler([&](QKeyEvent& event, KeyPhase phase) {
            if (phase == KeyPhase::Press) pressed << event.key();
            return false;
        });
        QTest::keyClick(&grid, 'a');
        QVERIFY(grid.InPlaceEditor());
        QCOMPARE(grid.Cell(1, 1), QString("a"));
        QTest::keyClick(grid.InPlaceEditor(), Qt::Key_Escape);
        QVERIFY(!grid.InPlaceEditor());
        // Escape closes the editor without writing the typed text, so the cell shows the value set
        // earlier.
        QCOMPARE(grid.Cell(1, 1), QString("stored")); // the typed text is gone with the editor
        QTest::keyClick(&grid, 'b');
        // Tab is pressed first in the open editor and then on the grid itself; the handler sees it
        // in both places.
        QTest::keyClick(grid.InPlaceEditor(), Qt::Key_Tab);
        QTest::keyClick(&grid, Qt::Key_Tab);
        // QTest::keyClick with a character sends the matching key code, so 'a' and 'b' show up
        // here as Key_A and Key_B.
        QCOMPARE(pressed, (QList<int>{Qt::Key_A, Qt::Key_Escape, Qt::Key_B, Qt::Key_Tab, Qt::Key_Tab}));
    }

    // The modal box takes the focus away and it is given back afterwards, yet Entered and Exited
    // must fire only on real moves between the three widgets.
    void aModalMessageIsNoExitFromAGridOrAField()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* grid = new StringGrid("Grid", 3, 3, &window);
        auto* field = new MaskEdit("Field", MaskEdit::Digits::Four, &window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(field);
        layout->addWidget(other);
        QStringList events;
        connect(grid, &StringGrid::Entered, &window, [&] { events << "grid entered"; });
        connect(grid, &StringGrid::Exited, &window, [&] { events << "grid exited"; });
        connect(field, &MaskEdit::Entered, &window, [&] { events << "field entered"; });
        connect(field, &MaskEdit::Exited, &window, [&] { events << "field exited"; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The grid goes first and the field second, so only one of them holds the focus at a time
        // and the expected event order is fixed.
        for (QWidget* target : {static_cast<QWidget*>(grid), static_cast<QWidget*>(field)}) {
            target->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), target);
            // QMessageBox::information runs its own modal loop until it is closed, so a timer
            // started beforehand accepts the box from inside that loop.
            QTimer::singleShot(50, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
            });
            QMessageBox::information(&window, "Message", "a modal box takes the focus for a while");
            // The window gets activated again because closing the box does not by itself give the
            // focus back to the widget under test.
            window.activateWindow();
            target->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }
        other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), other);

        // The only enter and exit events come from focus moving grid to field and field to the
        // line edit; each box round trip adds none.
        QCOMPARE(events, (QStringList{"grid entered", "grid exited", "field entered", "field exited"}));
    }

    void aMaskedFieldIsCompleteOnlyWithEveryDigitAndNeverSwallows()
    {
        MaskEdit field("Field", MaskEdit::Digits::Four);
        field.show();
        int keys = 0;
        // The handler returns nothing, so it cannot stop a key; it only counts calls.
        field.SetKeyHandler([&](QKeyEvent&, KeyPhase) { ++keys; });
        field.setText("FFFF");
        // Four characters that are not digits do not make a complete four-digit field.
        QVERIFY(!field.IsComplete());
        field.setText("12");
        QVERIFY(!field.IsComplete());
        field.setText("");
        field.setCursorPosition(0);
        // The text was just cleared and the cursor set to 0, so the four digits land from the
        // start of the mask.
        QTest::keyClicks(&field, "0451");
        QCOMPARE(field.text(), QString("0451"));
        QVERIFY(field.IsComplete());
        // Four keys give eight calls, one for each press and one for each release.
        QCOMPARE(keys, 8);
        MaskEdit twoDigits("Two", MaskEdit::Digits::Two);
        twoDigits.setText("25");
        QVERIFY(twoDigits.IsComplete());
    }

    void aSpinEditTakesTextThatIsNoNumberAsItsLowerBound()
    {
        int stored = -1;
        // The first two values of the range turn out to be the lower and upper bounds, 3 and 20,
        // as the clamping checks below show; the callback gets each value the edit stores.
        SettingSpinEdit spin("Spin", {3, 20, 5}, SettingSpinEdit::Input::ButtonsAndDigits,
                             [&](int value) { stored = value; });
        spin.show();
        QVERIFY(QTest::qWaitForWindowActive(&spin));
        spin.setFocus();
        spin.selectAll();
        QTest::keyClick(&spin, Qt::Key_Backspace);
        // Return on an empty text takes the lower bound 3 and passes it to the callback.
        QTest::keyClick(&spin, Qt::Key_Return);
        QCOMPARE(spin.value(), 3);
        QCOMPARE(stored, 3);
        spin.ShowValue(12);
        spin.selectAll();
        stored = -1;
        // Clearing the text calls the callback with the lower bound straight away, without Return
        // and without the focus moving.
        QTest::keyClick(&spin, Qt::Key_Backspace); // stored at once, before the field is left
        QCOMPARE(stored, 3);
        spin.ShowValue(99);
        // ShowValue clamps 99 down to the upper bound 20 and does not call the callback, so stored
        // keeps the 3 from the clear.
        QCOMPARE(spin.value(), 20);
        QCOMPARE(stored, 3);
    }
};

// QTEST_MAIN makes the main function that creates the application object and runs every private
// slot above as a test.
QTEST_MAIN(GridAndFieldsTest)
#include "tst_gridandfields.moc"
