// The apartment page as a user sees it: what a fill shows from the record. What its configuration
// boxes and spin edits store is checked with every page's, in tst_pages.

#include "model/NewDocument.h"
#include "support/FixedAnswerPrompts.h"
#include "views/ApartmentPage.h"
#include "views/MaskEdit.h"
#include "views/StringGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <memory>

// Builds a page over a fresh record of the given device type, with a Session whose prompts always
// answer Ok, and counts every ModifiedMarked the session emits.
class PageSession {
public:
    explicit PageSession(TDeviceType shownType)
    {
        shared.SetCurrentType(shownType);
        ResetRecord(shared.Store());
        ApplyNewDocument(shared.Store(), shownType);
        // Connected after the record is reset and filled, so the count covers only what the test's
        // own page fills mark.
        QObject::connect(&shared, &Session::ModifiedMarked, [this] { ++modifications; });
        page.show();
    }
    template <typename T = QWidget>
    T* Find(const char* name) const
    {
        return page.findChild<T*>(QString::fromLatin1(name));
    }
    QString Cell(const char* grid, int column, int row) const { return Find<StringGrid>(grid)->Cell(column, row); }
    TIntercomData& Record() { return shared.Store().Record; }

    // Declaration order is construction order: prompts exists before the Session that takes it,
    // and the Session exists before the page built on it.
    FixedAnswerPrompts prompts{PromptAnswer::Ok};
    Session shared{prompts};
    int modifications = 0;
    ApartmentPage page{PageId::TabSheet1, shared};
};

class ApartmentPageTest : public QObject {
    Q_OBJECT
private slots:
    void showsOneHundredApartmentsWithCodeAndSixKeysAndTheFourDigitFieldsEachFillAlike()
    {
        PageSession session(TDeviceType::T150);
        session.Record().SystemPassword = 0x0042;
        // Slots run six per apartment: 594 is 99*6, key 1 of apartment 99, and 599 is its key 6.
        // The first three bytes show reversed, and the fourth is not shown.
        session.Record().KeySlots[594].bytes = {0x01, 0x02, 0x03, 0xFF};
        session.Record().KeySlots[599].bytes = {0xA1, 0xB2, 0xC3, 0xFF};
        session.Record().Codes[99] = 0x0A05;
        // Filled twice, so a second fill must leave the same grid, with no added rows.
        session.page.ShowT150Page();
        session.page.ShowT150Page();
        auto* grid = session.Find<StringGrid>("SGrid1");
        // One header row plus a row per apartment: row 100 holds apartment 99, and column 1 is its
        // code as four hex digits.
        QCOMPARE(grid->rowCount(), 101);
        QCOMPARE(grid->columnCount(), 8);
        QCOMPARE(session.Cell("SGrid1", 7, 0), QString("key 6"));
        QCOMPARE(session.Cell("SGrid1", 1, 1), QString("FFFF"));
        QCOMPARE(session.Cell("SGrid1", 7, 1), QString("FF FF FF"));
        QCOMPARE(session.Cell("SGrid1", 0, 100), QString("99"));
        QCOMPARE(session.Cell("SGrid1", 1, 100), QString("0A05"));
        QCOMPARE(session.Cell("SGrid1", 2, 100), QString("03 02 01"));
        QCOMPARE(session.Cell("SGrid1", 7, 100), QString("C3 B2 A1"));
        QCOMPARE(session.Find<MaskEdit>("MaskEdit1")->text(), QString("8527"));
        QCOMPARE(session.Find<MaskEdit>("MaskEdit2")->text(), QString("0042"));
        QVERIFY(session.Find<MaskEdit>("MaskEdit3")->text() == "9385" &&
                session.Find<MaskEdit>("MaskEdit3")->IsComplete());
        // Filling shows the record without marking the session modified.
        QCOMPARE(session.modifications, 0);
    }

    void pku511ShowsNoConfigurationAndLeavesTheByteAlone()
    {
        PageSession session(TDeviceType::PKU511);
        session.Record().ConfigByte = 0x5A;
        // For PKU511 the configuration group is hidden and the fill does not rewrite its byte.
        // Switching to T150 shows the group again and hides the system key grid.
        session.page.ShowT150Page();
        QVERIFY(session.Find("GroupBox3")->isHidden());
        QCOMPARE(session.Record().ConfigByte, 0x5A);
        session.shared.SetCurrentType(TDeviceType::T150);
        session.page.ShowT150Page();
        QVERIFY(!session.Find("GroupBox3")->isHidden());
        QVERIFY(session.Find("StringGrid1")->isHidden());
    }

    void pku512TShowsSystemKeysAndSettingsInsteadOfTheLockTimeBox()
    {
        PageSession session(TDeviceType::PKU512T);
        session.Record().HeaderKeySlots[4].bytes = {0x10, 0x20, 0x30, 0xFF};
        session.Record().HeaderKeySlots[5].bytes = {0x99, 0x99, 0x99, 0xFF}; // not a system key
        session.page.ShowPKU512TPage();
        QVERIFY(session.Find("CB4")->isHidden());
        QVERIFY(!session.Find("StringGrid1")->isHidden() && !session.Find("CSpinEdit7")->isHidden());
        // A header row and five key rows: row 5 shows HeaderKeySlots[4] reversed, so slot 5 never
        // reaches the grid, and row 1 shows slot 0, which the test left unset.
        QCOMPARE(session.Find<StringGrid>("StringGrid1")->rowCount(), 6);
        QCOMPARE(session.Cell("StringGrid1", 1, 0), QString("key"));
        QCOMPARE(session.Cell("StringGrid1", 0, 5), QString("5"));
        QCOMPARE(session.Cell("StringGrid1", 1, 5), QString("30 20 10"));
        QCOMPARE(session.Cell("StringGrid1", 1, 1), QString("FF FF FF"));
    }
};

QTEST_MAIN(ApartmentPageTest)
#include "tst_apartmentpage.moc"
