// Every page of the real window as a user meets it after New, Open or a chip read: which slots,
// codes and settings each table and field shows, what the configuration boxes and spin edits
// store, the hotel room list of the PKU-630, and which control receives captured keys.

#include "app/WindowSession.h"

#include "views/ConfigCheckBox.h"
#include "views/MaskEdit.h"
#include "views/Page.h"
#include "views/PageParts.h"
#include "views/SettingSpinEdit.h"
#include "views/StringGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>

namespace {

// A key whose three bytes tell the slot apart: first byte low, second high byte of the slot.
KeySlot KeyOf(int slot) { return KeySlot{{std::uint8_t(slot), std::uint8_t(slot >> 8), 0xC7, 0xFF}}; }
// The text names the three bytes that matter in reverse of their stored order, the fixed byte
// first; slot 665 (0x299) gives "C7 02 99".
QString KeyTextOf(int slot)
{
    return QStringLiteral("C7 %1 %2")
        .arg(slot >> 8, 2, 16, QLatin1Char('0'))
        .arg(slot & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A new document of `type` whose every key slot, header key slot and extension slot holds KeyOf.
void NewDocumentWithKeys(WindowSession& session, TDeviceType type, bool smallIButton = false)
{
    // NewDocument opens a blank record of the type; the loops then overwrite every slot array and
    // code, so each cell a page fills can be traced back to one slot.
    session.NewDocument(type);
    IntercomStore& store = session.form->Store();
    for (int slot = 0; slot < KeySlotCount; ++slot) store.Record.KeySlots[slot] = KeyOf(slot);
    for (int slot = 0; slot < HeaderKeySlotCount; ++slot) store.Record.HeaderKeySlots[slot] = KeyOf(slot);
    for (int slot = 0; slot < ExtensionKeySlotCount; ++slot) store.ExtensionKeySlots[slot] = KeyOf(slot);
    // Code n holds 0x1000 + n, so CodeText(n) is exactly what a code column must show.
    for (int code = 0; code < CodeCount; ++code) store.Record.Codes[code] = static_cast<std::uint16_t>(0x1000 + code);
    // Saved, so that any byte a fill changed would show as a modified document.
    session.prompts.choose(FileDialogChoice{session.File(QStringLiteral("keys.kvr")), 1});
    session.form->ASaveExecute();
    // The variant is set before ShowDataSet, so the fill picks the page that matches both the type
    // and the variant.
    session.form->SetSmallIButton(smallIButton);
    session.form->ShowDataSet();
}

// Four upper-case hex digits of 0x1000 + code; code 99 gives "1063".
QString CodeText(int code) { return QStringLiteral("%1").arg(0x1000 + code, 4, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Each slot runs the real main window through a WindowSession, finds widgets by object name and
// checks what a fill shows and what user actions store in the record.
class PagesTest : public QObject {
    Q_OBJECT
private slots:
    // Slot n sits in row (n / perRow) + 1 and column (n % perRow) + first key column; for the LMR
    // 700 list with five keys per row from column 1, row 134 starts with 133 * 5 = 665.
    void everyTableShowsItsSlotsCodesAndLabelsUpToTheLastRow_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<bool>("smallIButton");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("rows"); // header included
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<QString>("lastLabel");
        QTest::addColumn<int>("lastCode");               // -1: no code shown
        QTest::addColumn<QList<int>>("columnsAndSlots"); // column, slot pairs of the last row
        QTest::addColumn<QString>("lastHeader");
        QTest::newRow("LMR 700 list") << TDeviceType::LMR702 << false << "SGrid2" << 135 << 134 << "666" << -1
                                      << QList<int>{1, 665, 5, 669} << "key";
        QTest::newRow("LMR 700 guard keys")
            << TDeviceType::LMR702 << false << "SGrid3" << 8 << 7 << "7" << -1 << QList<int>{1, 6} << "key";
        QTest::newRow("LMR 70x-2680 list") << TDeviceType::LMR70x2680 << false << "SGrid11" << 537 << 536 << "2676"
                                           << -1 << QList<int>{1, 2675, 5, 2679} << "key";
        QTest::newRow("LMR 70x-2680 guard keys")
            << TDeviceType::LMR70x2680 << false << "SGrid12" << 29 << 28 << "28" << -1 << QList<int>{1, 27} << "key";
        QTest::newRow("PKU-630XE extension keys") << TDeviceType::PKU630XE << false << "StringGrid3" << 501 << 500
                                                  << "4991" << -1 << QList<int>{1, 4990, 10, 4999} << "key";
        QTest::newRow("PKU-618 apartment 40") << TDeviceType::PKU618 << false << "SGrid5" << 41 << 40 << "40" << -1
                                              << QList<int>{1, 1170, 30, 1199} << "key 30";
        // This table has six keys per row starting at column 2 with the code in column 1, so
        // apartment 199 in row 200 begins at 199 * 6 = 1194.
        QTest::newRow("PKU-630 apartment 199") << TDeviceType::PKU630 << false << "SGrid4" << 201 << 200 << "199" << 199
                                               << QList<int>{2, 1194, 7, 1199} << "HOTEL";
        QTest::newRow("G300 DS1996 key-only row 300") << TDeviceType::G300 << false << "SGrid6" << 301 << 300 << ""
                                                      << -1 << QList<int>{2, 1794, 7, 1799} << "key 6";
        QTest::newRow("G300 DS1996 apartment 199") << TDeviceType::G300 << false << "SGrid6" << 301 << 200 << "199"
                                                   << 199 << QList<int>{2, 1194, 7, 1199} << "key 6";
        // Rows after apartment 199 carry keys only, with no label or code; row 201 begins at 200 *
        // 6 = 1200.
        QTest::newRow("G300 DS1996 first key-only row")
            << TDeviceType::G300 << false << "SGrid6" << 301 << 201 << "" << -1 << QList<int>{2, 1200} << "key 6";
        // Apartments below 100 use slots apartment * 6 and apartment * 6 + 600; from apartment 100
        // on both are shifted by another 600, so apartment 100 uses 1200 and 1800.
        QTest::newRow("PKU-512S apartment 99") << TDeviceType::PKU512S << false << "SGrid9" << 201 << 100 << "99" << 99
                                               << QList<int>{2, 594, 7, 599, 8, 1194, 13, 1199} << "key 12";
        QTest::newRow("PKU-512S apartment 100") << TDeviceType::PKU512S << false << "SGrid9" << 201 << 101 << "100"
                                                << 100 << QList<int>{2, 1200, 7, 1205, 8, 1800, 13, 1805} << "key 12";
        QTest::newRow("PKU-512S apartment 199") << TDeviceType::PKU512S << false << "SGrid9" << 201 << 200 << "199"
                                                << 199 << QList<int>{2, 1794, 7, 1799, 8, 2394, 13, 2399} << "key 12";
        QTest::newRow("PKU-512S system keys")
            << TDeviceType::PKU512S << false << "SGrid10" << 6 << 5 << "5" << -1 << QList<int>{1, 4} << "key";
    }
    void everyTableShowsItsSlotsCodesAndLabelsUpToTheLastRow()
    {
        QFETCH(TDeviceType, type);
        QFETCH(bool, smallIButton);
        QFETCH(QString, grid);
        QFETCH(int, rows);
        QFETCH(int, lastRow);
        QFETCH(QString, lastLabel);
        QFETCH(int, lastCode);
        QFETCH(QList<int>, columnsAndSlots);
        QFETCH(QString, lastHeader);
        WindowSession session;
        NewDocumentWithKeys(session, type, smallIButton);
        // The page change fills again over the fill that NewDocumentWithKeys already did, so the
        // counts also show that a refill adds no rows.
        session.form->PageControl1Change(); // a second fill leaves the same rows
        auto* table = session.Find<StringGrid>(qPrintable(grid));
        QCOMPARE(table->rowCount(), rows);
        QCOMPARE(table->Cell(0, lastRow), lastLabel);
        // columnCount() - 1 picks the last column, whose header names that column's key.
        QCOMPARE(table->Cell(table->columnCount() - 1, 0), lastHeader);
        if (lastCode >= 0) QCOMPARE(table->Cell(1, lastRow), CodeText(lastCode));
        for (int i = 0; i < columnsAndSlots.size(); i += 2)
            QCOMPARE(table->Cell(columnsAndSlots[i], lastRow), KeyTextOf(columnsAndSlots[i + 1]));
        // The document was saved before these fills, so the fills must leave every byte of the
        // record as it was.
        QVERIFY(!session.Modified());
    }

    // With the small iButton variant the G300 uses a separate page whose table shows four keys per
    // row and prints key bytes in stored order, unlike KeyTextOf.
    void theDs1995VariantShowsItsHundredApartmentsInStoredByteOrder()
    {
        WindowSession session;
        NewDocumentWithKeys(session, TDeviceType::G300, true);
        QVERIFY(session.PageShown("TabSheet6"));
        auto* table = session.Find<StringGrid>("StringGrid2");
        QCOMPARE(table->rowCount(), 101);
        QCOMPARE(table->Cell(0, 100), QString("99"));
        QCOMPARE(table->Cell(1, 100), CodeText(99));
        // Apartment 99 in row 100 starts at 99 * 4 = 396, which is 0x18C; its bytes from KeyOf
        // print as "8C 01 C7".
        QCOMPARE(table->Cell(2, 100), QString("8C 01 C7")); // slot 396: first byte first
        QCOMPARE(table->Cell(5, 100), QString("8F 01 C7"));
        QCOMPARE(table->Cell(5, 0), QString("key 4"));
        QCOMPARE(session.Find<QLabel>("Label16")->text(), QString("Service password"));
        QCOMPARE(session.Find<QGroupBox>("GroupBox6")->title(), QString("Configuration"));
    }

    void keyListPagesShowTheMasterKeyAndTheirFixedCaption()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::LMR702);
        // A new LMR 700 document shows its master key as three bytes in a read-only field.
        QCOMPARE(session.Find<QLineEdit>("Edit2")->text(), QString("FF FF FF"));
        QVERIFY(session.Find<QLineEdit>("Edit2")->isReadOnly());
        QCOMPARE(session.Find<QLabel>("Label8")->text(), QString("Individual keys"));
        session.Record().MasterKey.bytes = {0x01, 0x02, 0x03, 0xFF};
        // The queued No answers the discard prompt that the next NewDocument shows for the changed
        // record.
        session.prompts.answer(PromptAnswer::No); // the master key set above is not saved
        session.NewDocument(TDeviceType::LMR70x2680);
        session.Record().MasterKey.bytes = {0x01, 0x02, 0x03, 0xFF};
        session.form->PageControl1Change();
        // The master key field shows the first three stored bytes in reverse order, so 01 02 03
        // reads "03 02 01".
        QCOMPARE(session.Find<QLineEdit>("Edit4")->text(), QString("03 02 01"));
        QCOMPARE(session.Find<QLabel>("Label28")->text(), QString("LMR70\u0445-2680"));
        QCOMPARE(session.Find<QLabel>("Label26")->text(), QString("MASTER-KEY"));
        session.prompts.answer(PromptAnswer::No);
        session.NewDocument(TDeviceType::PKU630XE);
        QCOMPARE(session.Find<QLabel>("Label35")->text(), QString("PKU630XE"));
        // After a new PKU-630XE document the fill puts the focus on its extension key table.
        QCOMPARE(session.form->focusWidget(), session.Find("StringGrid3"));
    }

    void masterKeyAndFieldsOfThePku618AndPku630ShowTheirValues()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::PKU618);
        session.Record().AuxByte = 0x07;
        session.Record().GeneralCode = 40; // above the lock time range
        session.form->PageControl1Change();
        // The auxiliary byte is shown as two upper-case hex digits.
        QCOMPARE(session.Find<MaskEdit>("MaskEdit7")->text(), QString("07"));
        // The spin edit clamps the stored 40 to its upper bound 12 when it shows it.
        QCOMPARE(session.Find<SettingSpinEdit>("CSpinEdit1")->value(), 12);
        session.Record().AuxByte = 0xFF;
        session.form->PageControl1Change();
        QCOMPARE(session.Find<MaskEdit>("MaskEdit7")->displayText(), QString("FF"));
        // The lock time goes to the third 16-bit field, whole.
        session.Find<SettingSpinEdit>("CSpinEdit1")->stepDown();
        QCOMPARE(session.Record().GeneralCode, 11);
        QVERIFY(session.Modified());

        session.prompts.answer(PromptAnswer::No);
        session.NewDocument(TDeviceType::PKU630);
        session.Record().ServicePassword = 0x0012;
        session.Record().SystemPassword = 0x4321;
        session.form->PageControl1Change();
        // The service password field takes two digits, so 0x0012 shows as "12"; the system
        // password field shows all four hex digits.
        QCOMPARE(session.Find<MaskEdit>("MaskEdit6")->text(), QString("12"));
        QCOMPARE(session.Find<MaskEdit>("MaskEdit5")->text(), QString("4321"));
        QCOMPARE(session.Find<QLabel>("Label10")->text(), QString("Concierje"));
        // After a new PKU-630 document the fill focuses the service password field.
        QCOMPARE(session.form->focusWidget(), session.Find("MaskEdit6"));
    }

    // Each row gives a box, the configuration bit it controls, and its captions for both states
    // after a fill and after a click; the t150 helper uses one caption for both when they are the
    // same.
    void aBoxClickChangesItsOwnBitOnlyWithTheCaptionOfAClick_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("checkedAfterFill");
        QTest::addColumn<QString>("checkedAfterClick");
        QTest::addColumn<QString>("uncheckedAfterFill");
        QTest::addColumn<QString>("uncheckedAfterClick");
        const auto t150 = [](const char* box, int bit, const char* checked, const char* unchecked) {
            QTest::newRow(qPrintable(QString("T150 ") + box))
                << TDeviceType::T150 << box << bit << checked << checked << unchecked << unchecked;
        };
        t150("CB2", 6, "lock type - EL", "lock type - ML");
        t150("CB3", 5, "disable beep at subscriber device to signal DS1990A use",
             "enable beep at subscriber device to signal DS1990A use");
        t150("CB4", 4, "unlocked state - 5s", "unlocked state - 1s");
        t150("CB5", 3, "enable individual access codes (for all ap.)", "disable individual access codes (for all ap.)");
        t150("CB6", 2, "3 digits in individual access code", "4 digits in individual access code");
        t150("CB7", 1, "enable general access code", "disable general access code");
        t150("CB8", 0, "3 digits in general access code", "4 digits in general access code");
        // Where the caption a click sets differs from the caption a fill sets for the same state,
        // the row lists both texts.
        QTest::newRow("PKU-618 handsets")
            << TDeviceType::PKU618 << "CheckBox6" << 2 << "enable keys memorizing using subscriber devices"
            << "enable keys memorizing using subscriber device"
            << "disable keys memorizing using subscriber device"
            << "disable keys memorizing using subscriber device";
        QTest::newRow("PKU-618 priority") << TDeviceType::PKU618 << "CheckBox7" << 1 << "high priority"
                                          << "high priority"
                                          << "low priority"
                                          << "low priority";
        QTest::newRow("PKU-618 lock") << TDeviceType::PKU618 << "CheckBox8" << 0 << "lock type - ML"
                                      << "lock type - ML"
                                      << "lock type - EL"
                                      << "lock type - EL";
        QTest::newRow("PKU-512S lock") << TDeviceType::PKU512S << "CB70" << 6 << "lock type - EL"
                                       << "lock type - EL"
                                       << "lock type - ML"
                                       << "lock type - ML";
        QTest::newRow("PKU-512S DS1991") << TDeviceType::PKU512S << "CB74" << 4 << "using key DS1991 - enable"
                                         << "using key DS1991 - enable"
                                         << "using key DS1991 - disable"
                                         << "usinng key DS1991 - disable";
        QTest::newRow("PKU-512S general code") << TDeviceType::PKU512S << "CB79" << 1 << "enable general access code"
                                               << "enable general access code"
                                               << "disable general access code"
                                               << "disable general access code";
        QTest::newRow("G300 priority") << TDeviceType::G300 << "CheckBox16" << 0 << "priority - A"
                                       << "priority - A"
                                       << "priority - B"
                                       << "priority - B";
        QTest::newRow("G300 codes") << TDeviceType::G300 << "CheckBox13" << 3
                                    << "enable individual access codes (for all ap.)"
                                    << "enable individual access codes (for all ap.)"
                                    << "disable individual access codes (for all ap.)"
                                    << "disable individual access codes (for all ap.)";
    }
    void aBoxClickChangesItsOwnBitOnlyWithTheCaptionOfAClick()
    {
        QFETCH(TDeviceType, type);
        QFETCH(QString, box);
        QFETCH(int, bit);
        QFETCH(QString, checkedAfterFill);
        QFETCH(QString, checkedAfterClick);
        QFETCH(QString, uncheckedAfterFill);
        QFETCH(QString, uncheckedAfterClick);
        // Starting from 0x00 and from 0xFF means every box is tried both unchecked and checked.
        for (const std::uint8_t start : {std::uint8_t(0x00), std::uint8_t(0xFF)}) {
            WindowSession session;
            session.NewDocument(type);
            session.Record().ConfigByte = start;
            session.prompts.choose(FileDialogChoice{session.File(QStringLiteral("box.kvr")), 1});
            // Saving after setting the byte makes later changes show up through Modified.
            session.form->ASaveExecute(); // the file holds the configuration byte
            session.form->PageControl1Change();
            auto* check = session.Find<ConfigCheckBox>(qPrintable(box));
            const bool wasSet = start != 0;
            QCOMPARE(check->text(), wasSet ? checkedAfterFill : uncheckedAfterFill);
            QVERIFY(!session.Modified());
            check->click();
            // A click flips only its own bit; CB2 with bit 6 turns 0xFF into 0xBF and 0x00 into
            // 0x40.
            QCOMPARE(int(session.Record().ConfigByte), int(start ^ (1 << bit)));
            QCOMPARE(check->text(), wasSet ? uncheckedAfterClick : checkedAfterClick);
            QVERIFY(session.Modified());
            // The T150's unlocked-state box also stores the opening time in seconds.
            if (box == "CB4") QCOMPARE(session.Record().LockTime, wasSet ? 1 : 5);
            // A refill replaces the caption the click set with the fill caption for the new state.
            session.form->PageControl1Change();
            QCOMPARE(check->isChecked(), !wasSet);
            QCOMPARE(check->text(), wasSet ? uncheckedAfterFill : checkedAfterFill);
        }
    }

    void theG300BeepBoxFollowsTheListOrganisationOnItsOwnVariant()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::G300);
        // Bit 7 is the list organisation box and bit 5 the beep box; both start set here.
        session.Record().ConfigByte = 0x80 | 0x20;
        session.form->PageControl1Change();
        auto* listOrganisation = session.Find<ConfigCheckBox>("CheckBox9");
        auto* beep = session.Find<ConfigCheckBox>("CheckBox11");
        QVERIFY(beep->isEnabled());
        // Clearing bit 7 disables the beep box but leaves bit 5 alone, so the byte goes from 0xA0
        // to 0x20.
        listOrganisation->click();
        QVERIFY(!beep->isEnabled());
        QCOMPARE(int(session.Record().ConfigByte), 0x20); // the beep bit keeps its value
        listOrganisation->click();
        QVERIFY(beep->isEnabled());

        // The DS1995 variant: its list box is never clickable, its beep box acts on its own state.
        session.form->SetSmallIButton(true);
        // On the DS1995 variant bit 7 alone is set; the list box there stays disabled and the beep
        // box depends on that bit.
        session.Record().ConfigByte = 0x80;
        session.form->ShowDataSet();
        QVERIFY(!session.Find("CheckBox1")->isEnabled());
        auto* smallBeep = session.Find<ConfigCheckBox>("CheckBox2");
        QVERIFY(smallBeep->isEnabled() && !smallBeep->isChecked());
        smallBeep->click();
        // The small beep box sets bit 5, turning 0x80 into 0xA0.
        QCOMPARE(int(session.Record().ConfigByte), 0xA0);
        session.Record().ConfigByte = 0x20;
        session.form->PageControl1Change();
        // With bit 7 clear the refill disables the beep box.
        QVERIFY(!smallBeep->isEnabled());
    }

    // The lock time shows within 1 to 20 and the volume within 1 to 9; the PKU-512T concierge edit
    // shows 101 as is, while the PKU-512S one clamps 250 to 199.
    void aSpinEditShowsTheRecordWithinItsRangeAndAStepStoresItsOwnSetting_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<int>("setting"); // 0 lock time, 1 volume, 2 concierge
        QTest::addColumn<int>("recordValue");
        QTest::addColumn<int>("shown");
        using enum TDeviceType;
        QTest::newRow("PKU-512T lock time 0 shows 1") << PKU512T << "CSpinEdit5" << 0 << 0 << 1;
        QTest::newRow("PKU-512T lock time 25 shows 20") << PKU512T << "CSpinEdit5" << 0 << 25 << 20;
        QTest::newRow("PKU-512T lock time 12") << PKU512T << "CSpinEdit5" << 0 << 12 << 12;
        QTest::newRow("PKU-512T volume 0 shows 1") << PKU512T << "CSpinEdit6" << 1 << 0 << 1;
        QTest::newRow("PKU-512T volume 255 shows 9") << PKU512T << "CSpinEdit6" << 1 << 255 << 9;
        QTest::newRow("PKU-512T concierge 0 shows 1") << PKU512T << "CSpinEdit7" << 2 << 0 << 1;
        QTest::newRow("PKU-512T concierge 101") << PKU512T << "CSpinEdit7" << 2 << 101 << 101;
        QTest::newRow("PKU-512S lock time 30 shows 20") << PKU512S << "CSpinEdit2" << 0 << 30 << 20;
        QTest::newRow("PKU-512S volume 0 shows 1") << PKU512S << "CSpinEdit4" << 1 << 0 << 1;
        QTest::newRow("PKU-512S concierge 250 shows 199") << PKU512S << "CSpinEdit3" << 2 << 250 << 199;
    }
    void aSpinEditShowsTheRecordWithinItsRangeAndAStepStoresItsOwnSetting()
    {
        QFETCH(TDeviceType, type);
        QFETCH(QString, spin);
        QFETCH(int, setting);
        QFETCH(int, recordValue);
        QFETCH(int, shown);
        WindowSession session;
        session.NewDocument(type);
        const auto settings = [&] {
            const TIntercomData& record = session.Record();
            return std::array<int, 3>{record.LockTime, record.Volume, record.ConciergeNumber};
        };
        // All three settings get the same value, so a step that stored into the wrong setting
        // would show in the comparison below.
        session.Record().LockTime = static_cast<std::uint8_t>(recordValue);
        session.Record().Volume = static_cast<std::uint8_t>(recordValue);
        session.Record().ConciergeNumber = recordValue;
        session.prompts.choose(FileDialogChoice{session.File(QStringLiteral("spins.kvr")), 1});
        // The file is saved first, so the out-of-range values count as data and the fill's
        // clamping has to leave them alone.
        session.form->ASaveExecute(); // the file holds the values, in range or not
        session.form->PageControl1Change();
        auto* edit = session.Find<SettingSpinEdit>(qPrintable(spin));
        QCOMPARE(edit->value(), shown);
        QCOMPARE(settings(), (std::array<int, 3>{recordValue, recordValue, recordValue})); // showing stores nothing
        QVERIFY(!session.Modified());

        // A step stores the value shown, in the record's width, and no other setting.
        if (shown > edit->minimum())
            edit->stepDown();
        else
            edit->stepUp();
        std::array<int, 3> expected{recordValue, recordValue, recordValue};
        // Only the index of this edit's setting is expected to change, and it changes to the new
        // shown value.
        expected[setting] = edit->value();
        QVERIFY(edit->value() != shown);
        QCOMPARE(settings(), expected);
        QVERIFY(session.Modified());
    }

    // The list opens on the room matching the row, item row - 1; row 11 opens on item 10, "201",
    // and row 150 is past the 101 items so nothing is current.
    void theHotelColumnOpensTheRoomListOverItsCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("openedAt");
        QTest::newRow("row 1") << 1 << "101";
        QTest::newRow("row 11") << 11 << "201";
        QTest::newRow("row 101") << 101 << "1011";
        QTest::newRow("row 150 has no room") << 150 << "";
    }
    void theHotelColumnOpensTheRoomListOverItsCell()
    {
        QFETCH(int, row);
        QFETCH(QString, openedAt);
        WindowSession session;
        session.NewDocument(TDeviceType::PKU630);
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        // The record bytes are taken before anything is picked, to show at the end that picks
        // never reach the data.
        const QByteArray recordBefore = DataFileBytes(session.Record());
        auto* grid = session.Find<StringGrid>("SGrid4");
        auto* list = session.Find<QComboBox>("CB420M");
        QCOMPARE(list->count(), 101);
        QCOMPARE(list->itemText(9), QString("110"));
        QCOMPARE(list->itemText(10), QString("201"));
        QCOMPARE(list->itemText(100), QString("1011"));
        QVERIFY(list->isHidden());
        // Selecting a cell in column 8 opens the room list, which is hidden until then.
        grid->SelectCell(8, row);
        QVERIFY(list->isVisible());
        QCOMPARE(list->currentText(), openedAt);
        QCOMPARE(list->geometry().topLeft(),
                 grid->viewport()->mapTo(list->parentWidget(), grid->CellRect(8, row).topLeft()) + QPoint(1, 1));
        QCOMPARE(list->width(), 70);
        QTRY_COMPARE(QApplication::focusWidget(), list);

        // Leaving the list without a pick keeps the cell as it was.
        session.Find("MaskEdit5")->setFocus();
        QTRY_VERIFY(list->isHidden());
        QCOMPARE(grid->Cell(8, row), QString());

        // A click on the cell opens the list again; a pick is shown in the cell, stays while the
        // document is refilled and is not data.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(8, row).center());
        QVERIFY(list->isVisible());
        list->setCurrentIndex(20);
        // Setting the index alone does not count as a pick; the activated signal does, and it
        // closes the list and hands the focus back to the grid.
        emit list->activated(20);
        QVERIFY(list->isHidden());
        QCOMPARE(grid->Cell(8, row), QString("301"));
        QCOMPARE(QApplication::focusWidget(), grid);
        // The refill keeps the picked room in the cell.
        session.form->PageControl1Change();
        QCOMPARE(grid->Cell(8, row), QString("301"));
        // Selecting a cell outside column 8 keeps the list closed.
        grid->SelectCell(3, row);
        QVERIFY(list->isHidden());
        QCOMPARE(DataFileBytes(session.Record()), recordBefore);
        // Another data set forgets the picks (leaving the concierge field marked the document modified).
        session.prompts.answer(PromptAnswer::No);
        session.NewDocument(TDeviceType::PKU630);
        QCOMPARE(grid->Cell(8, row), QString());
    }

    void enteringAControlMakesItTheReceiverOfCapturedKeysOfItsPageFamily()
    {
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        // InputTarget keeps one value per family; each value names the control of that family that
        // receives captured keys, and all of them start at 0.
        const auto target = [&](InputTargetFamily family) { return session.form->InputTarget()[family]; };
        for (const InputTargetFamily family : {InputTargetFamily::PKU512T, InputTargetFamily::LMR702AndPKU512S,
                                               InputTargetFamily::PKU618, InputTargetFamily::LMR70x2680})
            QCOMPARE(target(family), 0);
        struct Entry {
            TDeviceType type;
            const char* control;
            InputTargetFamily family;
            int value;
        };
        using enum InputTargetFamily;
        // Each entry opens a document of its type, focuses one control, and expects its family's
        // target to take that control's value.
        for (const Entry& entry :
             {Entry{TDeviceType::LMR702, "SGrid3", LMR702AndPKU512S, 3},
              Entry{TDeviceType::LMR702, "Edit2", LMR702AndPKU512S, 2},
              Entry{TDeviceType::LMR702, "SGrid2", LMR702AndPKU512S, 0},
              Entry{TDeviceType::PKU512S, "SGrid10", LMR702AndPKU512S, 2},
              Entry{TDeviceType::PKU512S, "SGrid9", LMR702AndPKU512S, 1},
              Entry{TDeviceType::LMR70x2680, "SGrid12", LMR70x2680, 3},
              Entry{TDeviceType::LMR70x2680, "Edit4", LMR70x2680, 2},
              Entry{TDeviceType::LMR70x2680, "SGrid11", LMR70x2680, 0}, Entry{TDeviceType::PKU618, "Edit3", PKU618, 1},
              Entry{TDeviceType::PKU618, "SGrid5", PKU618, 0}, Entry{TDeviceType::PKU512T, "StringGrid1", PKU512T, 2},
              Entry{TDeviceType::PKU512T, "SGrid1", PKU512T, 1}}) {
            // Leaving the field a fill gave the focus marks the document modified.
            if (session.Modified()) session.prompts.answer(PromptAnswer::No);
            session.NewDocument(entry.type);
            session.Find(entry.control)->setFocus();
            QTRY_COMPARE(target(entry.family), entry.value);
        }
        // Other families keep their targets.
        QCOMPARE(target(LMR702AndPKU512S), 1);
        QCOMPARE(target(LMR70x2680), 0);
    }

    void everyPageFitsTheScreenAndScrollsInsteadOfCuttingOff_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<bool>("smallIButton");
        for (const TDeviceType type : AllDeviceTypes) QTest::newRow(qPrintable(TypeText(type))) << type << false;
        QTest::newRow("G300 DS1995") << TDeviceType::G300 << true;
    }
    // The window is set to 1280 by 800 and each page is filled in both languages, to check that
    // nothing needs more room than that.
    void everyPageFitsTheScreenAndScrollsInsteadOfCuttingOff()
    {
        QFETCH(TDeviceType, type);
        QFETCH(bool, smallIButton);
        WindowSession session;
        session.form->resize(1280, 800);
        for (const int language : {0, 1}) {
            session.PickLanguage(language);
            session.NewDocument(type);
            session.form->SetSmallIButton(smallIButton);
            session.form->ShowDataSet();
            QApplication::processEvents();
            QVERIFY(session.form->minimumSizeHint().width() <= 1280);
            QVERIFY(session.form->minimumSizeHint().height() <= 800);
            QVERIFY(session.form->width() <= 1280 && session.form->height() <= 800);
            auto* page = session.Find<QTabWidget>("PageControl1")->currentWidget();
            for (auto* box : page->findChildren<QCheckBox*>()) {
                if (!box->isVisibleTo(page)) continue;
                // A visible box narrower than its size hint would cut its caption off; the object
                // name and text in the message show which box it is.
                QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->objectName() + ": " + box->text()));
            }
            for (auto* label : page->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(page)) continue;
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
            }
        }
    }

    void aFieldNeverSwitchesThePageWithCtrlTab()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::T150);
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        auto* field = session.Find("MaskEdit1");
        // A new T150 document focuses MaskEdit1.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_PageDown, Qt::ControlModifier);
        // None of the three page-switch shortcuts typed into the field changes the page away from
        // TabSheet1.
        QVERIFY(session.PageShown("TabSheet1"));
    }

    void aNewDataSetStartsAtTheTopOfItsTables()
    {
        WindowSession session;
        session.NewDocument(TDeviceType::LMR70x2680);
        auto* list = session.Find<StringGrid>("SGrid11");
        list->SelectCell(3, 500);
        // SelectCell uses column 3 and row 500; a refill of the same data set keeps that cell.
        session.form->PageControl1Change(); // a refill keeps the place
        QCOMPARE(list->Row(), 500);
        session.NewDocument(TDeviceType::LMR70x2680);
        // A new data set moves the cursor back to the first data cell and scrolls the table so
        // that row 0 is at the top of the viewport.
        QVERIFY(list->Row() == 1 && list->Col() == 1);
        QCOMPARE(list->rowAt(0), 0);
    }

    void everyTableAndFieldIsAnsweredByOnePageUnderItsObjectName()
    {
        WindowSession session;
        const QList<Page*> pages = session.form->findChildren<Page*>();
        // Each page id has exactly one Page widget in the window.
        QCOMPARE(pages.size(), PageIdCount);
        for (const PageRow& row : PageRows()) QCOMPARE(session.Find<Page>(row.name)->Id(), row.id);
        for (const TableSpec& table : TableSpecs()) {
            QList<RecordGrid*> grids;
            for (Page* page : pages)
                if (RecordGrid* grid = page->Grid(table.id)) grids << grid;
            QVERIFY2(grids.size() == 1, table.name);
            QCOMPARE(grids[0]->objectName(), QString(table.name));
            // The address comparison shows that the grid keeps a reference to the spec entry
            // itself rather than a copy.
            QCOMPARE(&grids[0]->Spec(), &table);
        }
        for (const FieldSpec& field : FieldSpecs()) {
            QList<QLineEdit*> edits;
            for (Page* page : pages)
                if (QLineEdit* edit = page->Field(field.id)) edits << edit;
            // Each field id must be answered by exactly one page, under the field's own object
            // name.
            QVERIFY2(edits.size() == 1, field.name);
            QCOMPARE(edits[0]->objectName(), QString(field.name));
        }
    }

    // One suite run against every page family as its descriptor describes it: the page it shows,
    // every table over its own spec with its header and rows, every field and the master key
    // field, the configuration boxes with their captions, the spin edits with their ranges and
    // labels, the control the fill focuses, and nothing on the page the descriptor leaves out.
    void everyPageFamilyShowsWhatItsDescriptorSays_data()
    {
        // Each family gets rows only for the first type and variant whose FillOf selects it, once
        // in Russian and once in English.
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<bool>("smallIButton");
        QTest::addColumn<int>("language");
        for (const PageFamily& family : PageFamilies()) {
            bool found = false;
            for (const TDeviceType type : AllDeviceTypes) {
                for (const bool smallIButton : {false, true}) {
                    if (found || FillOf(type, smallIButton) != family.id) continue;
                    found = true;
                    for (const int language : {0, 1})
                        QTest::newRow(qPrintable(QString("%1 %2").arg(family.fillName, language ? "en" : "ru")))
                            << family.id << type << smallIButton << language;
                }
            }
            // QVERIFY2 in a data function fails the test when no type and variant selects the
            // family.
            QVERIFY2(found, family.fillName); // a family no type shows is never tested, nor used
        }
        // A type without configuration shows its family's page without the group.
        QTest::newRow("ShowT150Page PKU-511") << Fill::T150 << TDeviceType::PKU511 << false << 1;
    }
    void everyPageFamilyShowsWhatItsDescriptorSays()
    {
        QFETCH(Fill, fill);
        QFETCH(TDeviceType, type);
        QFETCH(bool, smallIButton);
        QFETCH(int, language);
        const PageFamily& family = PageFamilyOf(fill);
        const Language shownIn = language == 0 ? Language::Russian : Language::English;
        WindowSession session;
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.PickLanguage(language);
        session.NewDocument(type);
        // 0xA5 sets bits 7, 5, 2 and 0 and clears the rest, so both checked and unchecked captions
        // are checked.
        session.Record().ConfigByte = 0xA5; // boxes both checked and not
        session.form->SetSmallIButton(smallIButton);
        session.form->ShowDataSet();
        const char* pageName = PageRowOf(family.page).name;
        QVERIFY2(session.PageShown(pageName), pageName);
        auto* page = session.Find<Page>(pageName);
        QCOMPARE(page->Id(), family.page);
        const TIntercomData& record = session.Record();

        for (const TableTerm& term : family.tables) {
            const TableSpec& spec = TableSpecOf(term.table);
            RecordGrid* grid = page->Grid(term.table);
            QVERIFY2(grid && grid->isVisibleTo(page), spec.name);
            QCOMPARE(&grid->Spec(), &spec);
            QCOMPARE(grid->columnCount(), spec.columns);
            // The row count is the spec's data rows plus the header row.
            QCOMPARE(grid->rowCount(), spec.rows + 1);
            for (int column = 0; column < spec.columns; ++column)
                QCOMPARE(grid->Cell(column, 0), HeaderText(spec, column, shownIn));
            QVERIFY(!term.caption.in(shownIn).isEmpty());
        }
        // This reverse check fails on any visible grid whose spec id is not among the family's
        // tables.
        for (RecordGrid* grid : page->Grids())
            if (grid->isVisibleTo(page))
                QVERIFY2(std::ranges::any_of(family.tables,
                                             [&](const TableTerm& term) { return term.table == grid->Spec().id; }),
                         qPrintable(grid->objectName() + " is shown but not in its family's tables"));

        for (const FieldTerm& term : family.fields) {
            MaskEdit* field = page->MaskField(term.field);
            QVERIFY2(field && field->isVisibleTo(page), FieldSpecOf(term.field).name);
            QVERIFY(!term.caption.in(shownIn).isEmpty());
        }
        if (family.masterKey) {
            QLineEdit* field = page->Field(*family.masterKey);
            QVERIFY2(field && field->isVisibleTo(page), FieldSpecOf(*family.masterKey).name);
            QCOMPARE(field->text(), FieldText(record, FieldSpecOf(*family.masterKey)));
        }

        const ConfigGroupTexts& configuration = family.configuration;
        // The group shows only when the family has it and the controller type shows configuration
        // at all.
        const bool boxesShown = configuration.shown && ControllerTypeOf(type).showsConfiguration;
        QList<QObject*> described;
        if (configuration.name) {
            auto* group = session.Find<QGroupBox>(configuration.name);
            QVERIFY2(group && page->isAncestorOf(group), configuration.name);
            QCOMPARE(group->isVisibleTo(page), boxesShown);
        }
        for (const ConfigBoxTexts& texts : configuration.boxes) {
            auto* box = session.Find<ConfigCheckBox>(texts.name);
            QVERIFY2(box && page->isAncestorOf(box), texts.name);
            described << box;
            // A family can name one box that stays hidden even when the group is shown; it is
            // collected but only checked to be invisible.
            const bool hidden = configuration.hiddenBox && QByteArray(configuration.hiddenBox) == texts.name;
            if (!boxesShown || hidden) {
                QVERIFY2(!box->isVisibleTo(page), texts.name);
                continue;
            }
            QVERIFY2(box->isVisibleTo(page), texts.name);
            // A box is expected checked exactly when its bit is set in the record's configuration
            // byte.
            const bool set = (record.ConfigByte >> texts.bit) & 1;
            QCOMPARE(box->isChecked(), set);
            QCOMPARE(box->text(), (set ? texts.checked : texts.unchecked).in(shownIn));
            QVERIFY(!box->text().isEmpty());
        }
        for (const SettingSpin& spin : family.spins) {
            auto* edit = session.Find<SettingSpinEdit>(spin.spinEdit);
            QVERIFY2(edit && edit->isVisibleTo(page), spin.spinEdit);
            described << edit;
            QCOMPARE(edit->minimum(), spin.range.minimum);
            QCOMPARE(edit->maximum(), spin.range.maximum);
            // The shown value is the record value clamped to the spin's range, as SpinRecordValue
            // reads it.
            QCOMPARE(edit->value(),
                     std::clamp(SpinRecordValue(record, spin.value), spin.range.minimum, spin.range.maximum));
            auto* label = session.Find<QLabel>(spin.label);
            QVERIFY2(label && label->isVisibleTo(page), spin.label);
            QCOMPARE(label->text(), spin.labelText.in(shownIn));
        }
        // Any visible box or spin edit on the page that was not collected above is missing from
        // the descriptor.
        for (QWidget* setting : page->findChildren<QWidget*>())
            if ((qobject_cast<ConfigCheckBox*>(setting) || qobject_cast<SettingSpinEdit*>(setting)) &&
                setting->isVisibleTo(page))
                QVERIFY2(described.contains(setting),
                         qPrintable(setting->objectName() + " is shown but not in its family's descriptor"));

        // The fill focuses a control of its own page.
        const TableId* table = std::get_if<TableId>(&family.focus);
        const FieldId* field = std::get_if<FieldId>(&family.focus);
        if (table || field) QVERIFY2(table ? page->Grid(*table) != nullptr : page->Field(*field) != nullptr, pageName);
    }
};

// QTEST_MAIN makes the main function that creates the application object and runs every private
// slot of PagesTest.
QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
