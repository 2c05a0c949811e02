// Typing keys into the key tables of the real window: six hexadecimal characters become a key
// in the page's key store, an unfinished entry leaves the record alone, Delete erases, and a key
// cell takes typing only while a reader button says which kind of key is entered.

#include "EditingSession.h"

#include "model/TextForms.h"

#include <QLineEdit>

namespace {

// The three given bytes go into the slot in order, and the fourth byte is 0xFF. For the non-DS1995
// tables the expected bytes are the typed pairs in reverse: "1a2B3c" is expected as Key(0x3C,
// 0x2B, 0x1A).
KeySlot Key(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) { return KeySlot{{b0, b1, b2, 0xFF}}; }

} // namespace

// Each slot builds a new document of the named type. Key cells are typed through Focus and Type,
// so a grid's first key opens its cell editor.
class KeyCellsTest : public QObject {
    Q_OBJECT
private slots:
    // `stored` names where the six characters must land: "slot N" is KeySlots[N], "header N" is
    // HeaderKeySlots[N]. `focusAfter` is the widget that must hold the focus once the key is
    // complete.
    void aTypedKeyGoesToTheKeyStoreOfEveryTable_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<bool>("smallIButton");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("stored"); // "slot N" or "header N"
        QTest::addColumn<QString>("focusAfter");
        // For T150, column 1 is the code column and each row holds six key cells, so cell (3, 2)
        // is slot 6 * (2 - 1) + (3 - 2) = 7.
        QTest::newRow("T150") << TDeviceType::T150 << false << "SGrid1" << 3 << 2 << "slot 7"
                              << "SGrid1";
        QTest::newRow("PKU-512T") << TDeviceType::PKU512T << false << "SGrid1" << 2 << 1 << "slot 0"
                                  << "SGrid1";
        QTest::newRow("LMR 700 list") << TDeviceType::LMR702 << false << "SGrid2" << 5 << 2 << "slot 9"
                                      << "SGrid2";
        // The one-column guard and system key tables put row r at header slot r - 1: row 4 is
        // header 3, row 28 is header 27, and row 5 is header 4.
        QTest::newRow("LMR 700 guard keys") << TDeviceType::LMR702 << false << "SGrid3" << 1 << 4 << "header 3"
                                            << "SGrid3";
        QTest::newRow("LMR 70x-2680 list") << TDeviceType::LMR70x2680 << false << "SGrid11" << 1 << 536 << "slot 2675"
                                           << "SGrid11";
        QTest::newRow("LMR 70x-2680 guard keys")
            << TDeviceType::LMR70x2680 << false << "SGrid12" << 1 << 28 << "header 27"
            << "SGrid12";
        QTest::newRow("PKU-618 refilled, focus stays")
            << TDeviceType::PKU618 << false << "SGrid5" << 30 << 1 << "slot 29"
            << "SGrid5";
        // In some rows the focus ends outside the table, on a field of the same page, rather than
        // back in the grid.
        QTest::newRow("PKU-630 refilled") << TDeviceType::PKU630 << false << "SGrid4" << 7 << 199 << "slot 1193"
                                          << "MaskEdit6";
        QTest::newRow("G300 refilled") << TDeviceType::G300 << false << "SGrid6" << 2 << 300 << "slot 1794"
                                       << "MaskEdit8";
        QTest::newRow("G300 DS1995 refilled") << TDeviceType::G300 << true << "StringGrid2" << 5 << 100 << "slot 399"
                                              << "MaskEdit11";
        QTest::newRow("PKU-512S refilled, back in the table")
            << TDeviceType::PKU512S << false << "SGrid9" << 8 << 101 << "slot 1800"
            << "SGrid9";
        QTest::newRow("PKU-512S system keys") << TDeviceType::PKU512S << false << "SGrid10" << 1 << 5 << "header 4"
                                              << "SGrid10";
    }
    void aTypedKeyGoesToTheKeyStoreOfEveryTable()
    {
        QFETCH(TDeviceType, type);
        QFETCH(bool, smallIButton);
        QFETCH(QString, grid);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, stored);
        QFETCH(QString, focusAfter);
        // The reader is started so the key cells accept typing without the reader message.
        EditingSession session(type, smallIButton);
        session.StartReader();
        StringGrid* table = session.Grid(qPrintable(grid));
        session.Focus(table, column, row);
        // KeyCounter must grow by one only for a slot in KeySlots; a header slot leaves it
        // unchanged.
        const int countBefore = session.Record().KeyCounter;
        EditingSession::Type("1a2B3c");

        // The number after the word is the index: "slot 1193" gives 1193.
        const int index = stored.section(' ', 1).toInt();
        const KeySlot& slot =
            stored.startsWith("slot") ? session.Record().KeySlots[index] : session.Record().HeaderKeySlots[index];
        // The DS1995 table reads keys in stored order: what was typed first is the first byte.
        QCOMPARE(slot, smallIButton ? Key(0x1A, 0x2B, 0x3C) : Key(0x3C, 0x2B, 0x1A));
        // Whatever the byte order in the record, the cell shows the key in upper case, in typed
        // order, with a space between bytes.
        QCOMPARE(table->Cell(column, row), QString("1A 2B 3C"));
        QCOMPARE(session.Record().KeyCounter, countBefore + (stored.startsWith("slot") ? 1 : 0));
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        QVERIFY(session.Modified());
        // The reader is running, so no message is expected.
        QVERIFY(session.prompts.messages().isEmpty());
    }

    void theSameKeyTypedAgainIsRefusedAndVanishesFromItsCell()
    {
        // The same key is typed twice: the first entry is stored, and the second, in another cell,
        // must be refused.
        EditingSession session(TDeviceType::T150);
        session.StartReader();
        StringGrid* grid = session.Grid("SGrid1");
        session.Focus(grid, 2, 1);
        EditingSession::Type("1A2B3C");
        // After the first key is stored, the cursor has moved one cell right, to (3, 1).
        QVERIFY(grid->Col() == 3 && grid->Row() == 1); // where the key store moved on
        session.Focus(grid, 4, 5);
        // (4, 5) is slot 6 * 4 + 2 = 20. The same bytes in lower case count as the same key.
        EditingSession::Type("1a2b3c");
        QCOMPARE(grid->Cell(4, 5), QString("FF FF FF"));
        QVERIFY(session.Record().KeySlots[20].isEmpty());
        QCOMPARE(session.Record().KeySlots[0], Key(0x3C, 0x2B, 0x1A));
        // Only the first entry was counted; the refused duplicate left slot 20 empty and its cell
        // shows "FF FF FF".
        QCOMPARE(session.Record().KeyCounter, 1);
    }

    void shiftHeldForTheLettersTypesTheKeyInUpperCase()
    {
        EditingSession session(TDeviceType::T150);
        session.StartReader();
        session.Focus(session.Grid("SGrid1"), 2, 1);
        for (const QChar character : QString("1A2B3C")) {
            if (character.isDigit()) {
                EditingSession::Type(character);
                continue;
            }
            // Shift is pressed and released around each letter, and the letter's stroke carries
            // the Shift modifier and the upper-case text, as a real Shift chord does. The stored
            // key must equal the unshifted result.
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift);
            EditingSession::Stroke(Qt::Key_A + (character.unicode() - 'A'), Qt::ShiftModifier, character);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift, Qt::ShiftModifier);
        }
        QCOMPARE(session.Record().KeySlots[0], Key(0x3C, 0x2B, 0x1A));
    }

    void anUnfinishedEntryShowsTheStoredKeyAgainAndTheNextKeyStartsAnew_data()
    {
        // Each row's key ends a two-character entry without completing it.
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("letter G") << int(Qt::Key_G);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void anUnfinishedEntryShowsTheStoredKeyAgainAndTheNextKeyStartsAnew()
    {
        QFETCH(int, key);
        EditingSession session(TDeviceType::T150);
        // Slot 6 is cell (2, 2). Its bytes 03 02 01 are shown as "01 02 03".
        session.Record().KeySlots[6] = Key(0x03, 0x02, 0x01);
        session.form->PageControl1Change();
        session.StartReader();
        StringGrid* grid = session.Grid("SGrid1");
        session.Focus(grid, 2, 2);
        EditingSession::Type("12");
        QCOMPARE(grid->Cell(2, 2), QString("12"));
        EditingSession::Stroke(key);
        // The ending key shows the stored key again, and the cursor stays on (2, 2).
        QCOMPARE(grid->Cell(2, 2), QString("01 02 03"));
        QVERIFY(grid->Col() == 2 && grid->Row() == 2);
        EditingSession::Type("3");
        // The next character starts a new entry: the cell shows "3", not "123". Slot 6 is
        // unchanged.
        QCOMPARE(grid->Cell(2, 2), QString("3"));
        QCOMPARE(session.Record().KeySlots[6], Key(0x03, 0x02, 0x01));
    }

    void movingAwayMidEntryLeavesTheTypedCharactersUnstoredInTheirCell()
    {
        EditingSession session(TDeviceType::T150);
        session.StartReader();
        StringGrid* grid = session.Grid("SGrid1");
        session.Focus(grid, 2, 1);
        // "12" at (2, 1) is left incomplete when Down moves the cursor to (2, 2).
        EditingSession::Type("12");
        EditingSession::Stroke(Qt::Key_Down);
        QVERIFY(grid->Col() == 2 && grid->Row() == 2);
        EditingSession::Type("3");
        // The new entry starts fresh in its own cell, and "12" stays shown below it without being
        // stored.
        QCOMPARE(grid->Cell(2, 2), QString("3"));
        QCOMPARE(grid->Cell(2, 1), QString("12"));
        EditingSession::Type("45678"); // the new entry of six characters completes in its own cell
        // "3" plus "45678" makes "345678", which completes in (2, 2) and is stored in slot 6 as 78
        // 56 34. Slot 0 never received the half-typed characters.
        QCOMPARE(session.Record().KeySlots[6], Key(0x78, 0x56, 0x34));
        QVERIFY(session.Record().KeySlots[0].isEmpty());
    }

    void deleteErasesAStoredKeyAndNeverTakesTheCountBelowZero_data()
    {
        // `stored` says whether slot 13 holds a key before Delete. The counts give KeyCounter
        // before and after the press.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("countBefore");
        QTest::addColumn<int>("countAfter");
        // Erasing a stored key lowers the count by one, 5 to 4. A count already at 0 stays 0, and
        // an empty slot leaves the count alone.
        QTest::newRow("stored key") << true << 5 << 4;
        QTest::newRow("stored key, count 0") << true << 0 << 0;
        QTest::newRow("empty slot") << false << 5 << 5;
    }
    void deleteErasesAStoredKeyAndNeverTakesTheCountBelowZero()
    {
        QFETCH(bool, stored);
        QFETCH(int, countBefore);
        QFETCH(int, countAfter);
        EditingSession session(TDeviceType::T150);
        // Slot 13 is cell (3, 3): 6 * 2 + 1.
        if (stored) session.Record().KeySlots[13] = Key(0x0D, 0x0E, 0x0F);
        session.Record().KeyCounter = static_cast<std::uint16_t>(countBefore);
        session.form->PageControl1Change();
        session.StartReader();
        StringGrid* grid = session.Grid("SGrid1");
        session.Focus(grid, 3, 3);
        EditingSession::Stroke(Qt::Key_Delete);
        QVERIFY(session.Record().KeySlots[13].isEmpty());
        QCOMPARE(grid->Cell(3, 3), QString("FF FF FF"));
        QCOMPARE(session.Record().KeyCounter, countAfter);
    }

    void withoutAReaderAKeyCellShowsTheMessageOncePerPressAndKeepsItsKey_data()
    {
        // `language` is the index passed to PickLanguage. The message text and caption must appear
        // in that language.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Russian") << 0 << QString::fromUtf8("Не выбан тип ключа") << QString::fromUtf8("Ошибка");
        QTest::newRow("English") << 1 << "not selected type of key"
                                 << "Error";
    }
    void withoutAReaderAKeyCellShowsTheMessageOncePerPressAndKeepsItsKey()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        // No reader is started, so a key cell shows the reader message at each press.
        EditingSession session(TDeviceType::T150);
        session.PickLanguage(language);
        session.Record().KeySlots[7] = Key(0x33, 0x22, 0x11);
        session.form->PageControl1Change();
        StringGrid* grid = session.Grid("SGrid1");
        session.Focus(grid, 3, 2);
        // Even Down, a non-typing key, gives the message in a key cell, and the cursor stays at
        // (3, 2).
        EditingSession::Stroke(Qt::Key_Down);
        QCOMPARE(session.prompts.messages().size(), 1);
        QCOMPARE(session.prompts.messages()[0].text, text);
        QCOMPARE(session.prompts.messages()[0].caption, caption);
        QVERIFY(grid->Col() == 3 && grid->Row() == 2);
        // A typed digit gives a second message and leaves the key shown and stored.
        EditingSession::Type("9");
        QCOMPARE(session.prompts.messages().size(), 2);
        QCOMPARE(grid->Cell(3, 2), QString("11 22 33")); // the key still shows, as the record holds it
        QCOMPARE(session.Record().KeySlots[7], Key(0x33, 0x22, 0x11));
        // Code cells follow their own rules: no message.
        session.Focus(grid, 1, 2);
        // The code cell in column 1 of row 2 stores "1234" into Codes[1], with no reader needed
        // and no further message.
        EditingSession::Type("1234");
        QCOMPARE(session.prompts.messages().size(), 2);
        QCOMPARE(session.Record().Codes[1], 0x1234);
    }

    // Without a reader the key table asks for one at the keys that type into it, and at nothing
    // else: a modifier or a chord goes to its command, Tab and Shift+Tab are for leaving, and
    // Ctrl+Tab leaves after a message without a second one.
    void theReaderGateOfAKeyTableNeverTrapsTheKeyboard_data()
    {
        // Steps run in order in a key cell with no reader started; `messages` is the count
        // expected at the end.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("messages");
        QTest::newRow("Ctrl alone, then Ctrl+F reaches its command") << "ctrl ctrl+f" << 0;
        QTest::newRow("Shift and Alt alone") << "shift alt" << 0;
        QTest::newRow("Tab and Shift+Tab") << "tab backtab" << 0;
        // "9" gives one message, and Ctrl+Tab then leaves without a second.
        QTest::newRow("a key, then Ctrl+Tab leaves") << "9 ctrl+tab" << 1;
        // Ctrl+Down moves the cursor from (3, 2) to (3, 3) with no message, as the last check
        // verifies.
        QTest::newRow("Ctrl with an arrow moves on") << "ctrl+down" << 0;
    }
    void theReaderGateOfAKeyTableNeverTrapsTheKeyboard()
    {
        QFETCH(QString, steps);
        QFETCH(int, messages);
        EditingSession session(TDeviceType::T150);
        StringGrid* grid = session.Grid("SGrid1");
        session.Focus(grid, 3, 2);
        for (const QString& step : steps.split(' ')) {
            if (step == "ctrl") EditingSession::Stroke(Qt::Key_Control, Qt::ControlModifier);
            if (step == "ctrl+f") EditingSession::Stroke(Qt::Key_F, Qt::ControlModifier);
            if (step == "shift") EditingSession::Stroke(Qt::Key_Shift, Qt::ShiftModifier);
            if (step == "alt") EditingSession::Stroke(Qt::Key_Alt, Qt::AltModifier);
            if (step == "tab") EditingSession::Stroke(Qt::Key_Tab);
            if (step == "backtab") EditingSession::Stroke(Qt::Key_Backtab, Qt::ShiftModifier);
            if (step == "9") EditingSession::Type("9");
            if (step == "ctrl+tab") EditingSession::Stroke(Qt::Key_Tab, Qt::ControlModifier);
            if (step == "ctrl+down") EditingSession::Stroke(Qt::Key_Down, Qt::ControlModifier);
        }
        QCOMPARE(session.prompts.messages().size(), messages);
        if (steps.endsWith("ctrl+f")) QVERIFY(session.Find("FindKeyDialog")->isVisible());
        // Leaving means the focus is on neither the grid nor any of its children, so an open cell
        // editor does not count as staying.
        if (steps.endsWith("ctrl+tab")) QVERIFY(!grid->hasFocus() && !grid->isAncestorOf(QApplication::focusWidget()));
        if (steps.endsWith("ctrl+down")) QVERIFY(grid->Col() == 3 && grid->Row() == 3);
    }

    // The keyboard's way past the cell rules: Ctrl with an arrow moves the cursor as a click on
    // the next cell does, so a half-typed code shows the stored one again and half-typed key
    // characters stay unstored in their cell; the next characters start anew where the cursor is.
    void ctrlWithAnArrowMovesTheCursorAsAClickOnTheNextCellDoes_data()
    {
        // Each row gives a start cell, the arrow pressed with Ctrl, the cell the cursor must
        // reach, and what the start cell shows afterwards.
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("leftShows");
        // Column 1 holds codes: a half-typed code shows the stored "FFFF" again, while half-typed
        // key characters stay shown as "12".
        QTest::newRow("a half-typed code shows the stored code")
            << QPoint(1, 3) << int(Qt::Key_Down) << QPoint(1, 4) << "FFFF";
        QTest::newRow("a half-typed key stays unstored") << QPoint(2, 1) << int(Qt::Key_Right) << QPoint(3, 1) << "12";
        QTest::newRow("from a key cell to the code cell") << QPoint(2, 5) << int(Qt::Key_Left) << QPoint(1, 5) << "12";
        QTest::newRow("up a row") << QPoint(4, 3) << int(Qt::Key_Up) << QPoint(4, 2) << "12";
    }
    void ctrlWithAnArrowMovesTheCursorAsAClickOnTheNextCellDoes()
    {
        QFETCH(QPoint, from);
        QFETCH(int, arrow);
        QFETCH(QPoint, to);
        QFETCH(QString, leftShows);
        EditingSession session(TDeviceType::T150);
        session.StartReader();
        StringGrid* grid = session.Grid("SGrid1");
        session.Focus(grid, from.x(), from.y());
        EditingSession::Type("12");
        EditingSession::Stroke(arrow, Qt::ControlModifier);
        QVERIFY(grid->Col() == to.x() && grid->Row() == to.y());
        QCOMPARE(grid->Cell(from.x(), from.y()), leftShows);
        // Nothing half-typed reaches the record. For the key slot index, qMax clamps the code
        // column to the row's first key slot: (1, 3) checks slot 12, (2, 1) checks slot 0, and (4,
        // 3) checks slot 14.
        QCOMPARE(session.Record().Codes[from.y() - 1], 0xFFFF);
        QVERIFY(session.Record().KeySlots[6 * (from.y() - 1) + qMax(0, from.x() - 2)].isEmpty());
        // The new entry starts fresh at the cursor's cell. Arriving in column 1 stores four digits
        // as a code, (1, 5) into Codes[4]; a key cell such as (3, 1) takes six characters into
        // slot 1.
        if (to.x() == 1) {
            EditingSession::Type("5678");
            QCOMPARE(session.Record().Codes[to.y() - 1], 0x5678);
        } else {
            EditingSession::Type("1a2b3c");
            QCOMPARE(session.Record().KeySlots[6 * (to.y() - 1) + to.x() - 2], Key(0x3C, 0x2B, 0x1A));
        }
        // The reader is running, so none of these moves raises a message.
        QCOMPARE(session.prompts.messages().size(), 0);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab leave a table for the next or previous control, also with the
    // cell editor open, and the table is left as a click elsewhere leaves it.
    void ctrlTabLeavesATableForTheNextOrPreviousControl_data()
    {
        // Each row gives a device type, a table, the starting cell, and the characters typed
        // before Ctrl+Tab.
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a half-typed code") << TDeviceType::T150 << "SGrid1" << QPoint(1, 3) << "12";
        QTest::newRow("a half-typed key in a key list") << TDeviceType::LMR702 << "SGrid2" << QPoint(2, 2) << "1a";
        // Nothing is typed into the read-only list: an empty string sends no keystroke.
        QTest::newRow("the read-only PKU-630XE list") << TDeviceType::PKU630XE << "StringGrid3" << QPoint(1, 1) << "";
    }
    void ctrlTabLeavesATableForTheNextOrPreviousControl()
    {
        QFETCH(TDeviceType, type);
        QFETCH(QString, table);
        QFETCH(QPoint, cell);
        QFETCH(QString, typed);
        EditingSession session(type);
        session.StartReader();
        StringGrid* grid = session.Grid(qPrintable(table));
        // Indexed by the bool: [1] holds the widget reached going forward, [0] the one reached
        // going backward.
        QWidget* reached[2] = {};
        for (const bool forward : {true, false}) {
            // The backward pass starts one row lower, in a cell the forward pass left untouched.
            const QPoint at = forward ? cell : cell + QPoint(0, 1);
            const QString before = grid->Cell(at.x(), at.y());
            session.Focus(grid, at.x(), at.y());
            EditingSession::Type(typed);
            EditingSession::Stroke(forward ? Qt::Key_Tab : Qt::Key_Backtab,
                                   forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            reached[forward] = QApplication::focusWidget();
            QVERIFY(reached[forward] && reached[forward] != grid && !grid->isAncestorOf(reached[forward]));
            // Only for SGrid1 is the cell's text compared: its half-typed code must show the
            // stored value again.
            if (table == "SGrid1") QCOMPARE(grid->Cell(at.x(), at.y()), before); // as after a click elsewhere
        }
        // Forward and backward must reach different controls.
        QVERIFY(reached[true] != reached[false]);
        QCOMPARE(session.prompts.messages().size(), 0);
    }

    void somePagesTakeSomeKeysWithoutAReader()
    {
        // The PKU-630 table needs no reader at all.
        {
            // With no reader started, "ABCDEF" still fills slot 0 of the PKU-630 table as EF CD
            // AB, with no message.
            EditingSession session(TDeviceType::PKU630);
            session.Focus(session.Grid("SGrid4"), 2, 1);
            EditingSession::Type("ABCDEF");
            QCOMPARE(session.Record().KeySlots[0], Key(0xEF, 0xCD, 0xAB));
            QVERIFY(session.prompts.messages().isEmpty());
        }
        // The PKU-512S table moves and erases without one; typing needs it.
        EditingSession session(TDeviceType::PKU512S);
        // Moving right from (7, 1) must reach (8, 1), whose erasure is checked in slot 600. The
        // counter starts at 1 for this one key.
        session.Record().KeySlots[600] = Key(0x01, 0x02, 0x03);
        session.Record().KeyCounter = 1;
        session.form->PageControl1Change();
        StringGrid* grid = session.Grid("SGrid9");
        session.Focus(grid, 7, 1);
        EditingSession::Stroke(Qt::Key_Right);
        QVERIFY(grid->Col() == 8 && grid->Row() == 1);
        // In this table Backspace erases the key and lowers the count to 0, without a reader and
        // without a message.
        EditingSession::Stroke(Qt::Key_Backspace);
        QVERIFY(session.Record().KeySlots[600].isEmpty());
        QCOMPARE(session.Record().KeyCounter, 0);
        QVERIFY(session.prompts.messages().isEmpty());
        // Typing, unlike moving and erasing, asks for the reader: one message.
        EditingSession::Type("1");
        QCOMPARE(session.prompts.messages().size(), 1);
    }

    void aOneColumnTableMovesUpAndDownOnly()
    {
        EditingSession session(TDeviceType::LMR702);
        // Header slot 2 is row 3 of the one-column guard table, shown as "0A 0B 0C".
        session.Record().HeaderKeySlots[2] = Key(0x0C, 0x0B, 0x0A);
        session.form->PageControl1Change();
        session.StartReader();
        StringGrid* grid = session.Grid("SGrid3");
        session.Focus(grid, 1, 3);
        EditingSession::Type("12");
        // Left cannot move in one column; it ends the half-typed "12" and shows the stored key
        // again. Right also leaves the row at 3.
        EditingSession::Stroke(Qt::Key_Left);
        QCOMPARE(grid->Cell(1, 3), QString("0A 0B 0C"));
        EditingSession::Stroke(Qt::Key_Right);
        QCOMPARE(grid->Row(), 3);
        EditingSession::Stroke(Qt::Key_Down);
        QCOMPARE(grid->Row(), 4);
        EditingSession::Stroke(Qt::Key_Up);
        QCOMPARE(grid->Row(), 3);
        // Backspace erases only in the PKU-512S table; elsewhere it only restores.
        EditingSession::Stroke(Qt::Key_Backspace);
        // Backspace leaves the stored header key intact here, and Delete then erases it.
        QCOMPARE(session.Record().HeaderKeySlots[2], Key(0x0C, 0x0B, 0x0A));
        EditingSession::Stroke(Qt::Key_Delete);
        QVERIFY(session.Record().HeaderKeySlots[2].isEmpty());
        QCOMPARE(grid->Cell(1, 3), QString("FF FF FF"));
    }

    void thePku512sTableWaitsForTheSixthCharacterAndScansOnToAnEmptyCell_data()
    {
        // `takenFrom1200` is how many slots from 1200 on already hold keys; -1 fills all 1200 of
        // them.
        QTest::addColumn<int>("takenFrom1200");
        QTest::addColumn<int>("endColumn");
        QTest::addColumn<int>("endRow");
        // Slot 1199 is cell (13, 100) and slot 1200 is (2, 101). With k slots taken after it, the
        // cursor ends at column 2 + k of row 101: 3 gives 5 and 6 gives 8.
        QTest::newRow("next cell empty") << 0 << 2 << 101;
        QTest::newRow("three taken") << 3 << 5 << 101;
        QTest::newRow("row 101's first block taken") << 6 << 8 << 101;
        // With every later slot taken, the expected end is still (2, 101), the cell right after
        // the typed one.
        QTest::newRow("every cell to the end taken") << -1 << 2 << 101;
    }
    void thePku512sTableWaitsForTheSixthCharacterAndScansOnToAnEmptyCell()
    {
        QFETCH(int, takenFrom1200);
        QFETCH(int, endColumn);
        QFETCH(int, endRow);
        EditingSession session(TDeviceType::PKU512S);
        TIntercomData& record = session.Record();
        const int taken = takenFrom1200 < 0 ? 1200 : takenFrom1200;
        for (int slot = 1200; slot < 1200 + taken; ++slot)
            record.KeySlots[slot] = Key(std::uint8_t(slot), std::uint8_t(slot >> 8), 0x77);
        if (takenFrom1200 < 0) record.KeySlots[1199] = KeySlot{}; // every slot but the typed one
        session.form->PageControl1Change();
        session.StartReader();
        StringGrid* grid = session.Grid("SGrid9");
        session.Focus(grid, 13, 100); // slot 1199
        EditingSession::Type("00A0B");
        EditingSession::Stroke(Qt::Key_Return); // five characters: Enter is ignored, the entry goes on
        QCOMPARE(grid->Cell(13, 100), QString("00A0B"));
        // The sixth character completes "00A0B0", which is stored as B0 A0 00.
        EditingSession::Type("0");
        QCOMPARE(record.KeySlots[1199], Key(0xB0, 0xA0, 0x00));
        // The focus stays on the grid itself, with no cell editor open.
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->Col(), endColumn);
        QCOMPARE(grid->Row(), endRow);
    }

    void theHotelColumnTakesNoTypedKey()
    {
        EditingSession session(TDeviceType::PKU630);
        // The record's file bytes are taken before typing, so the comparison at the end proves
        // that neither the typing nor Delete changed anything.
        const QByteArray before = DataFileBytes(session.Record());
        StringGrid* grid = session.Grid("SGrid4");
        session.Focus(grid, 8, 3);
        grid->setFocus(); // back from the room list the cell opened
        EditingSession::Type("1A2B3C");
        EditingSession::Stroke(Qt::Key_Delete);
        // The hotel cell stays empty rather than showing a key or "FF FF FF".
        QCOMPARE(grid->Cell(8, 3), QString());
        QCOMPARE(DataFileBytes(session.Record()), before);
    }

    void aMasterKeyFieldTakesDeleteOnly_data()
    {
        // Each row names the master key field of one device type's page.
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<QString>("field");
        QTest::newRow("LMR 700") << TDeviceType::LMR702 << "Edit2";
        QTest::newRow("PKU-618") << TDeviceType::PKU618 << "Edit3";
        QTest::newRow("LMR 70x-2680") << TDeviceType::LMR70x2680 << "Edit4";
    }
    void aMasterKeyFieldTakesDeleteOnly()
    {
        QFETCH(TDeviceType, type);
        QFETCH(QString, field);
        EditingSession session(type);
        session.Record().MasterKey = Key(0x21, 0x43, 0x65);
        // The file dialog's answer is queued first so ASaveExecute saves to master.kvr. The file
        // then holds the key, and only the later Delete makes the document differ from it.
        session.prompts.choose(FileDialogChoice{session.File("master.kvr"), 1});
        session.form->ASaveExecute(); // the file holds the master key
        session.form->PageControl1Change();
        auto* edit = session.Find<QLineEdit>(qPrintable(field));
        edit->setFocus();
        EditingSession::Type("12");
        // Backspace after "12" throws the entry away and shows the stored key again, "65 43 21",
        // which is the reverse of the record's byte order.
        EditingSession::Stroke(Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("65 43 21"));
        QCOMPARE(session.Record().MasterKey, Key(0x21, 0x43, 0x65));
        EditingSession::Stroke(Qt::Key_Delete);
        // Delete is the one key that changes the field: the key is erased, the field shows "FF FF
        // FF", and the document becomes modified.
        QCOMPARE(edit->text(), QString("FF FF FF"));
        QVERIFY(session.Record().MasterKey.isEmpty());
        QVERIFY(session.Modified());
    }
};

QTEST_MAIN(KeyCellsTest)
#include "tst_keycells.moc"
