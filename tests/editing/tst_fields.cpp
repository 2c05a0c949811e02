// Typing passwords, general codes and concierge numbers into the masked fields of the real
// window: the digits reach the record one digit per nibble once the field is complete, Enter
// moves on to the page's next field, and an incomplete field shows the stored value again.

#include "EditingSession.h"

#include "model/FieldSpecs.h"

#include <QMenuBar>

// Each slot builds its own EditingSession, so every case starts from a new document of the named
// device type. Each `_data` slot feeds rows to the slot of the same name without the suffix.
class FieldsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the device type, whether the DS1995 variant is shown, the field's object
    // name, the digits typed, the value expected in the record, and the widget Enter should focus.
    // The digits are read as hex with one digit per nibble, so "9010" is stored as 0x9010 and "42"
    // as 0x42.
    void aCompleteFieldReachesTheRecordAtTheLastReleaseAndEnterMovesOn_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<bool>("smallIButton");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("next");
        QTest::newRow("service password") << TDeviceType::T150 << false << "MaskEdit1"
                                          << "1234" << 0x1234 << "MaskEdit3";
        QTest::newRow("system password") << TDeviceType::T150 << false << "MaskEdit2"
                                         << "1234" << 0x1234 << "MaskEdit3";
        QTest::newRow("leading zeros") << TDeviceType::T150 << false << "MaskEdit3"
                                       << "0007" << 0x0007 << "MaskEdit1";
        QTest::newRow("PKU-630 concierge") << TDeviceType::PKU630 << false << "MaskEdit6"
                                           << "42" << 0x0042 << "MaskEdit5";
        QTest::newRow("PKU-630 password") << TDeviceType::PKU630 << false << "MaskEdit5"
                                          << "9010" << 0x9010 << "MaskEdit4";
        QTest::newRow("PKU-630 general code") << TDeviceType::PKU630 << false << "MaskEdit4"
                                              << "1111" << 0x1111 << "MaskEdit6";
        QTest::newRow("G300 general code") << TDeviceType::G300 << false << "MaskEdit10"
                                           << "5555" << 0x5555 << "MaskEdit8";
        QTest::newRow("G300 DS1995 service") << TDeviceType::G300 << true << "MaskEdit11"
                                             << "1357" << 0x1357 << "MaskEdit12";
        QTest::newRow("G300 DS1995 system") << TDeviceType::G300 << true << "MaskEdit12"
                                            << "2468" << 0x2468 << "MaskEdit13";
        QTest::newRow("G300 DS1995 general") << TDeviceType::G300 << true << "MaskEdit13"
                                             << "0101" << 0x0101 << "MaskEdit11";
        QTest::newRow("PKU-512S system password") << TDeviceType::PKU512S << false << "MaskEdit15"
                                                  << "8642" << 0x8642 << "MaskEdit16";
        QTest::newRow("PKU-512S general code") << TDeviceType::PKU512S << false << "MaskEdit16"
                                               << "0909" << 0x0909 << "MaskEdit14";
        // In the PKU-618 concierge row, `next` names the field itself: Enter keeps the focus there
        // instead of moving on.
        QTest::newRow("PKU-618 concierge, focus stays") << TDeviceType::PKU618 << false << "MaskEdit7"
                                                        << "42" << 0x42 << "MaskEdit7";
    }
    void aCompleteFieldReachesTheRecordAtTheLastReleaseAndEnterMovesOn()
    {
        QFETCH(TDeviceType, type);
        QFETCH(bool, smallIButton);
        QFETCH(QString, field);
        QFETCH(QString, digits);
        QFETCH(int, value);
        QFETCH(QString, next);
        EditingSession session(type, smallIButton);
        session.StartReader();
        // The spec is dereferenced without a check, so every field name in the rows needs a spec.
        // Its `value` selects which record value the field edits.
        const FieldSpec& spec = *FieldSpecNamed(qPrintable(field));
        // Starting from 0xFFFF lets the check after the partial entry tell "nothing stored" apart
        // from a typed value. PageControl1Change follows each direct change to the record in these
        // tests, before the fields are used.
        SetFieldRecordValue(session.Record(), spec.value, 0xFFFF);
        session.form->PageControl1Change();
        auto* edit = session.Find<MaskEdit>(qPrintable(field));
        edit->setFocus();
        // Typing starts over the first digit.
        edit->setCursorPosition(0);
        // chopped(1) types every digit but the last. The record must still hold its start value at
        // that point. A concierge-byte field reads back only 0xFF, because it keeps a single byte.
        EditingSession::Type(digits.chopped(1));
        QCOMPARE(FieldRecordValue(session.Record(), spec.value),
                 spec.value == FieldValue::ConciergeByte ? 0xFF : 0xFFFF);
        // The last digit completes the field, and the whole value is stored from that keystroke.
        EditingSession::Type(digits.right(1));
        QCOMPARE(FieldRecordValue(session.Record(), spec.value), value);
        // Enter must move the focus to `next` without changing the stored value or the text shown.
        EditingSession::Stroke(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        QCOMPARE(FieldRecordValue(session.Record(), spec.value), value);
        QCOMPARE(edit->text(), digits);
        // The stored value differs from the file's, so the document counts as modified.
        QVERIFY(session.Modified());
    }

    void anIncompleteFieldShowsTheStoredValueAgain_data()
    {
        // Three ways to leave a field that holds only two of its four digits.
        QTest::addColumn<QString>("leave");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("a click on another field") << "click";
        QTest::newRow("Tab") << "Tab";
    }
    // All rows must end the same way: the field shows "FFFF" again and the record keeps 0xFFFF.
    // Only Enter also keeps the focus in the field.
    void anIncompleteFieldShowsTheStoredValueAgain()
    {
        QFETCH(QString, leave);
        EditingSession session(TDeviceType::T150);
        session.Record().SystemPassword = 0xFFFF;
        session.form->PageControl1Change();
        auto* edit = session.Find<MaskEdit>("MaskEdit2");
        edit->setFocus();
        edit->setCursorPosition(0);
        EditingSession::Type("12");
        if (leave == "Enter") EditingSession::Stroke(Qt::Key_Return);
        // Find without a type argument is enough here, because the result is only clicked.
        if (leave == "click") QTest::mouseClick(session.Find("MaskEdit1"), Qt::LeftButton);
        if (leave == "Tab") EditingSession::Stroke(Qt::Key_Tab);
        QCOMPARE(edit->displayText(), QString("FFFF"));
        QCOMPARE(session.Record().SystemPassword, 0xFFFF);
        if (leave == "Enter") QCOMPARE(QApplication::focusWidget(), edit);
    }

    // A complete value is stored when the user leaves by clicking. The click's target takes the
    // focus, not MaskEdit14, where Enter would have gone.
    void aCompleteFieldLeftByAClickStaysStoredAndTheFocusGoesWhereTheUserClicked()
    {
        EditingSession session(TDeviceType::PKU512S);
        session.Record().GeneralCode = 0xFFFF;
        session.form->PageControl1Change();
        auto* edit = session.Find<MaskEdit>("MaskEdit16");
        edit->setFocus();
        edit->setCursorPosition(0);
        EditingSession::Type("4321");
        // Not the field Enter would move to (MaskEdit14).
        QTest::mouseClick(session.Find("MaskEdit15"), Qt::LeftButton);
        QCOMPARE(session.Record().GeneralCode, 0x4321);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("MaskEdit15"));
        QCOMPARE(edit->text(), QString("4321"));
    }

    // The rows differ only in the field: MaskEdit1 stores at the key press, so the next Enter
    // stays put, while MaskEdit2 moves on to MaskEdit3.
    void theServicePasswordStoresAtThePressSoTheNextEnterDoesNotMoveOn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("focusAfterEnter");
        QTest::newRow("MaskEdit1 stores at the press") << "MaskEdit1"
                                                       << "MaskEdit1";
        QTest::newRow("MaskEdit2 does not") << "MaskEdit2"
                                            << "MaskEdit3";
    }
    void theServicePasswordStoresAtThePressSoTheNextEnterDoesNotMoveOn()
    {
        QFETCH(QString, field);
        QFETCH(QString, focusAfterEnter);
        EditingSession session(TDeviceType::T150);
        // Both passwords start complete, so one digit typed at position 0 overwrites a full value:
        // "5" over "1234" shows "5234" and stores 0x5234 at once.
        session.Record().ServicePassword = 0x1234;
        session.Record().SystemPassword = 0x1234;
        session.form->PageControl1Change();
        auto* edit = session.Find<MaskEdit>(qPrintable(field));
        edit->setFocus();
        edit->setCursorPosition(0);
        EditingSession::Type("5"); // over the first digit of a complete field
        QCOMPARE(edit->text(), QString("5234"));
        QCOMPARE(FieldRecordValue(session.Record(), FieldSpecNamed(qPrintable(field))->value), 0x5234);
        EditingSession::Stroke(Qt::Key_Return);
        // The expected focus is MaskEdit1 itself for the service password, and MaskEdit3 for the
        // system password.
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfterEnter);
    }

    void thePku618ConciergeFieldAsksForAReaderAtEveryPressButStillTakesTheDigits()
    {
        // No reader is started, so the concierge field's reader message is expected at every
        // press.
        EditingSession session(TDeviceType::PKU618);
        session.Record().AuxByte = 0xFF;
        session.form->PageControl1Change();
        auto* edit = session.Find<MaskEdit>("MaskEdit7");
        edit->setFocus();
        edit->setCursorPosition(0);
        EditingSession::Type("42");
        // One message for each of the two digit presses. The typed digits are still taken: the
        // text shows "42" and AuxByte becomes 0x42.
        QCOMPARE(session.prompts.messages().size(), 2);
        QCOMPARE(session.prompts.messages()[0].text, QString("not selected type of key"));
        QCOMPARE(edit->text(), QString("42"));
        QCOMPARE(session.Record().AuxByte, 0x42);
        EditingSession::Stroke(Qt::Key_Return);
        // Enter adds a third message and the focus stays in the field.
        QCOMPARE(session.prompts.messages().size(), 3);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    // A click in the middle of 8527 and 1111 typed stored 8511: a field the user comes to offers
    // its whole value to be typed over, so the stored value is only ever the digits typed.
    void aFieldComeToByAClickOrTabIsTypedOverWhole_data()
    {
        // `arrival` is the way the focus reaches the field before four 1s are typed over a stored
        // 0x8527.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("arrival");
        QTest::newRow("a click between 85 and 27 of the service password") << "MaskEdit1"
                                                                           << "click";
        // "click in focus" is the case where the page has already put the focus on MaskEdit1, so
        // the click lands in the focused field.
        QTest::newRow("a click between 85 and 27 where the page put the focus") << "MaskEdit1"
                                                                                << "click in focus";
        QTest::newRow("Tab to the system password") << "MaskEdit2"
                                                    << "Tab";
        QTest::newRow("Shift+Tab to the general code") << "MaskEdit3"
                                                       << "Backtab";
        QTest::newRow("Enter on the system password") << "MaskEdit3"
                                                      << "Enter";
    }
    void aFieldComeToByAClickOrTabIsTypedOverWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, arrival);
        EditingSession session(TDeviceType::T150);
        const FieldSpec& spec = *FieldSpecNamed(qPrintable(field));
        // Every arrival starts from 0x8527, so a partly overwritten value such as 0x8511 would
        // show up in the record.
        SetFieldRecordValue(session.Record(), spec.value, 0x8527);
        session.form->PageControl1Change();
        auto* edit = session.Find<MaskEdit>(qPrintable(field));
        if (arrival.startsWith("click")) {
            // The cursor is set to position 2 only so the input method's cursor rectangle can give
            // the screen point between "85" and "27" for the click.
            edit->setCursorPosition(2);
            const QPoint between = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            // For a plain click the focus first goes to another field, so the click comes from
            // outside.
            if (arrival == "click") session.Find("MaskEdit2")->setFocus();
            // This confirms each click row's precondition: the field already has the focus only in
            // the "click in focus" row.
            QCOMPARE(QApplication::focusWidget() == edit, arrival == "click in focus");
            QTest::mouseClick(edit, Qt::LeftButton, {}, between);
        } else if (arrival == "Enter") {
            // The Enter arrival completes MaskEdit2 with "4444"; its Enter then moves the focus to
            // MaskEdit3, as in the first test's rows.
            auto* before = session.Find<MaskEdit>("MaskEdit2");
            before->setFocus();
            before->setCursorPosition(0);
            EditingSession::Type("4444");
            EditingSession::Stroke(Qt::Key_Return);
        } else {
            // Giving the focus with a Tab or Backtab reason reaches the field the way a Tab or
            // Shift+Tab press does.
            edit->setFocus(arrival == "Tab" ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        QCOMPARE(QApplication::focusWidget(), edit);
        EditingSession::Type("111");
        // The untyped fourth place still shows F. The record keeps 0x8527 until the field is
        // complete.
        QCOMPARE(edit->displayText(), QString("111F"));
        QCOMPARE(FieldRecordValue(session.Record(), spec.value), 0x8527); // nothing of a mix
        EditingSession::Type("1");
        // The fourth digit completes the entry, so exactly what was typed is stored.
        QCOMPARE(FieldRecordValue(session.Record(), spec.value), 0x1111);
        EditingSession::Stroke(Qt::Key_Return);
        QCOMPARE(FieldRecordValue(session.Record(), spec.value), 0x1111);
        // Home and the arrow keys still move inside the field.
        edit->setFocus();
        EditingSession::Stroke(Qt::Key_Home);
        EditingSession::Stroke(Qt::Key_Right);
        // After Home, Right leaves the cursor at 1 with nothing selected: the
        // select-all-on-arrival does not block ordinary cursor keys.
        QCOMPARE(edit->cursorPosition(), 1);
        QVERIFY(!edit->hasSelectedText());
    }

    // The PKU-618 concierge field asks for a reader at the keys that type and on leaving, and
    // at nothing else: a modifier or a chord goes to its command, a menu or a box taking the
    // keyboard is no leaving, and after the message the user leaves without a second one.
    void theConciergeFieldsReaderMessageNeverTrapsTheKeyboard_data()
    {
        // `steps` are space-separated actions run in order; `messages` is how many reader messages
        // must have appeared at the end.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("messages");
        QTest::newRow("Ctrl alone, then Ctrl+F reaches its command") << "ctrl ctrl+f" << 0;
        QTest::newRow("Shift and Alt alone") << "shift alt" << 0;
        QTest::newRow("the menu bar takes the keyboard and gives it back") << "menubar" << 0;
        QTest::newRow("a digit, then Tab leaves without a second message") << "4 tab" << 1;
        QTest::newRow("a digit, then a click leaves without a second message") << "4 click" << 1;
        QTest::newRow("leaving without a key still says it once") << "tab" << 1;
    }
    void theConciergeFieldsReaderMessageNeverTrapsTheKeyboard()
    {
        QFETCH(QString, steps);
        QFETCH(int, messages);
        // No reader is started, so the field raises its reader message at typing keys and on
        // leaving.
        EditingSession session(TDeviceType::PKU618);
        auto* edit = session.Find<MaskEdit>("MaskEdit7");
        edit->setFocus();
        for (const QString& step : steps.split(' ')) {
            if (step == "ctrl") EditingSession::Stroke(Qt::Key_Control, Qt::ControlModifier);
            if (step == "ctrl+f") EditingSession::Stroke(Qt::Key_F, Qt::ControlModifier);
            if (step == "shift") EditingSession::Stroke(Qt::Key_Shift, Qt::ShiftModifier);
            if (step == "alt") EditingSession::Stroke(Qt::Key_Alt, Qt::AltModifier);
            if (step == "4") EditingSession::Type("4");
            if (step == "tab") EditingSession::Stroke(Qt::Key_Tab);
            // Edit3 is another field on the PKU-618 page, used here as the click target for
            // leaving.
            if (step == "click") QTest::mouseClick(session.Find("Edit3"), Qt::LeftButton);
            if (step == "menubar") {
                // The menu bar takes the focus and then hands it back with the menu-bar reason.
                // This must not count as leaving, so zero messages are expected.
                session.form->menuBar()->setFocus(Qt::MenuBarFocusReason);
                edit->setFocus(Qt::MenuBarFocusReason);
            }
        }
        QCOMPARE(session.prompts.messages().size(), messages);
        // Ctrl+F must reach its command, which shows FindKeyDialog.
        if (steps.endsWith("ctrl+f")) QVERIFY(session.Find("FindKeyDialog")->isVisible());
        // In the rows that leave, the focus must end outside the field. With "4 tab" or "4 click"
        // the digit gives the only message; "tab" alone gives one on leaving.
        if (steps.endsWith("tab") || steps.endsWith("click")) QVERIFY(QApplication::focusWidget() != edit);
    }

    // Modified means the record differs from its file: keys that store nothing new leave it as it was.
    void tabbingThroughTheFieldsLeavesTheDocumentUnmodified()
    {
        // A new T150 document puts the focus on MaskEdit1 and starts unmodified.
        EditingSession session(TDeviceType::T150);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("MaskEdit1"));
        QVERIFY(!session.Modified());
        EditingSession::Stroke(Qt::Key_Tab);
        EditingSession::Stroke(Qt::Key_Tab);
        QVERIFY(!session.Modified());
        auto* edit = session.Find<MaskEdit>("MaskEdit1");
        edit->setFocus();
        edit->setCursorPosition(0);
        // Typing back the value the field already holds stores nothing new, so the document stays
        // unmodified even after Enter.
        EditingSession::Type("8527"); // the password it holds
        EditingSession::Stroke(Qt::Key_Return);
        QVERIFY(!session.Modified());
        edit->setFocus();
        edit->setCursorPosition(0);
        // "1111" differs from the file, so the document is modified once the fourth digit
        // completes the field, with no Enter needed.
        EditingSession::Type("1111");
        QVERIFY(session.Modified());
    }
};

QTEST_MAIN(FieldsTest)
#include "tst_fields.moc"
