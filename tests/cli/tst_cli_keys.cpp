// kavro-cli keys: a data file's keys to a spreadsheet and back, as a technician's script runs it.

#include "model/DataFile.h"
#include "model/TypeCatalogue.h"
#include "support/CliRun.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include <memory>

namespace {

std::unique_ptr<IntercomStore> NewRecord(const QString& path, TDeviceType type)
{
    // QCOMPARE returns from the function it sits in when it fails, and NewRecord returns a
    // pointer, so the check runs inside a lambda that is called at once; on failure only the
    // lambda returns, and the test is still marked failed.
    [&] { QCOMPARE(RunCli({"new", QString::number(TypeIndex(type)), "-o", path}).status, 0); }();
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    LoadDataFileBytes(store->Record, ReadAll(path));
    return store;
}

// These are the seven captions the export writes, in this order, ending in CRLF. The same bytes
// open every CSV this test builds for import.
const QByteArray Header = "table,apartment,row,column,slot,key,code\r\n";
// UTF-8 byte order mark. The export puts it before the header, which is why the expected export
// below starts with it.
const QByteArray Utf8Mark = "\xEF\xBB\xBF";

} // namespace

class CliKeysTest : public QObject {
    Q_OBJECT
private slots:
    // Exported from one file and imported into a new one, the keys make the same data file.
    void exportedKeysMakeTheSameFileWhenImported()
    {
        WorkingDirectory dir;
        // empty.kvr stays untouched as the base for the import. keys.kvr differs from it only in
        // two slots and the key counter.
        auto store = NewRecord("empty.kvr", TDeviceType::T150);
        store->Record.KeySlots[31] = KeySlot{{0x01, 0x02, 0x03, 0xFF}};
        store->Record.KeySlots[599] = KeySlot{{0x04, 0x05, 0x06, 0xFF}};
        store->Record.KeyCounter += 2; // as two typed keys count
        WriteAll("keys.kvr", DataFileBytes(store->Record));

        const CliRun exported = RunCli({"keys", "export", "keys.kvr", "-o", "keys.csv"});
        QCOMPARE(exported.status, 0);
        // Slot 31 is apartment 5, row 6, column 2. Its bytes 01 02 03 FF are shown as "03 02 01":
        // the first three bytes are reversed and FF is dropped. FFFF is the code the new file
        // holds for that apartment.
        const QByteArray csv = Utf8Mark + Header +
                               "Apartments,5,6,2,31,03 02 01,FFFF\r\n"
                               "Apartments,99,100,6,599,06 05 04,FFFF\r\n";
        QCOMPARE(ReadAll("keys.csv"), csv);
        // With "-" as the output, the same CSV text goes to standard output instead of a file.
        const CliRun toStandardOutput = RunCli({"keys", "export", "keys.kvr", "-o", "-"});
        QCOMPARE(toStandardOutput.status, 0);
        QCOMPARE(toStandardOutput.out, QString::fromUtf8(csv));

        // Imported into the untouched file, the export must rebuild keys.kvr exactly, and with
        // nothing printed to stderr.
        const CliRun imported = RunCli({"keys", "import", "empty.kvr", "keys.csv", "-o", "out.kvr"});
        QCOMPARE(imported.status, 0);
        QCOMPARE(imported.err, QString());
        QCOMPARE(ReadAll("out.kvr"), ReadAll("keys.kvr"));

        // Saved again by a spreadsheet program as "Unicode text": tabs and UTF-16.
        QString unicodeText = QString::fromUtf8(csv);
        // No field contains a comma, so turning every comma into a tab gives the same columns.
        unicodeText.replace(QLatin1Char(','), QLatin1Char('\t'));
        WriteAll("unicode.txt", QStringEncoder(QStringConverter::Utf16LE)(unicodeText));
        // Nothing on the command line names the tab separator or UTF-16, so the import must find
        // both from the file itself.
        QCOMPARE(RunCli({"keys", "import", "empty.kvr", "unicode.txt", "-o", "again.kvr"}).status, 0);
        QCOMPARE(ReadAll("again.kvr"), ReadAll("keys.kvr"));
    }

    void refusedLinesGoToStderrAndTheStoredOnesToTheFile()
    {
        WorkingDirectory dir;
        auto store = NewRecord("lmr.kvr", TDeviceType::LMR702);
        WriteAll("in.csv", Header + "Individual keys,,1,1,,03 02 01,\r\n"
                                    "Individual keys,,2,1,,03 02 01,\r\n"
                                    "Guard keys,,9,1,,03 02 04,\r\n"
                                    "Individual keys,,1,1,,key,\r\n"
                                    "Individual keys,,1,1,,03 02 05,\r\n"
                                    "\"Guard\x1b[2J keys\",,1,1,,03 02 06,\r\n");
        const CliRun run = RunCli({"keys", "import", "lmr.kvr", "in.csv", "-o", "out.kvr"});
        // Status 4 means some lines were refused, yet out.kvr is still written with the lines that
        // were stored.
        QCOMPARE(run.status, 4);
        // A key stored in another cell of its row is said too; the file's own text is printed
        // with its control characters escaped.
        QCOMPARE(
            run.err,
            QStringLiteral("kavro-cli: in.csv: line 3: refused, a duplicate of Individual keys, key 1\n"
                           "kavro-cli: in.csv: line 4: out of range: row 9, column 1: no such key cell\n"
                           "kavro-cli: in.csv: line 5: bad line: \"key\" is no key\n"
                           "kavro-cli: in.csv: line 6: stored at Individual keys, key 2 (key 1 was taken)\n"
                           "kavro-cli: in.csv: line 7: out of range: the page has no table \"Guard\\x1b[2J keys\"\n"));
        store->Record.KeySlots[0] = KeySlot{{0x01, 0x02, 0x03, 0xFF}};
        store->Record.KeySlots[1] = KeySlot{{0x05, 0x02, 0x03, 0xFF}};
        store->Record.KeyCounter += 2;
        QCOMPARE(ReadAll("out.kvr"), DataFileBytes(store->Record));
    }

    // Keys of the extension slots would be lost in a plain data file: the output keeps them.
    void extensionKeysAreWrittenWithTheExtendedLayout()
    {
        WorkingDirectory dir;
        // Only the file written by the CLI is used, so the returned store is discarded.
        NewRecord("xe.kvr", TDeviceType::PKU630XE);
        WriteAll("in.csv", Header + "Access keys,,500,10,4999,03 02 01,\r\n");
        QCOMPARE(RunCli({"keys", "import", "xe.kvr", "in.csv", "-o", "out.kvr"}).status, 0);
        const QByteArray out = ReadAll("out.kvr");
        // Slot 4999 lies beyond a plain data file, so the output must be the whole store's size to
        // keep it.
        QCOMPARE(out.size(), qsizetype(sizeof(IntercomStore)));
        // The key of slot 4999 is the last four bytes of the output, in stored order.
        QCOMPARE(out.right(4), QByteArray("\x01\x02\x03\xFF"));
        QCOMPARE(RunCli({"keys", "export", "out.kvr", "-o", "out.csv"}).status, 0);
        // Exporting the result reproduces the input behind the byte order mark, including the slot
        // column and the empty code.
        QCOMPARE(ReadAll("out.csv"), Utf8Mark + ReadAll("in.csv"));
    }

    // Bad input: nothing is written and the reason is said.
    void badInputExitsTwoAndWritesNothing_data()
    {
        // Each row gives the arguments and a piece of text that stderr must contain. The files the
        // rows name are made in the test function before each run.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("no such data file")
            << QStringList{"keys", "import", "none.kvr", "in.csv", "-o", "out.kvr"} << "none.kvr";
        QTest::newRow("no such CSV") << QStringList{"keys", "import", "a.kvr", "none.csv", "-o", "out.kvr"}
                                     << "none.csv";
        QTest::newRow("a pipe for the CSV")
            << QStringList{"keys", "import", "a.kvr", "fifo", "-o", "out.kvr"} << "fifo";
        QTest::newRow("no header") << QStringList{"keys", "import", "a.kvr", "headless.csv", "-o", "out.kvr"}
                                   << "headless.csv, line 1: no header line";
        QTest::newRow("unknown type") << QStringList{"keys", "export", "a.kvr", "-o", "out.kvr", "--type", "X9"}
                                      << "unknown controller type 'X9'";
        QTest::newRow("a file naming no type")
            << QStringList{"keys", "export", "untyped.kvr", "-o", "out.kvr"} << "untyped.kvr names no controller type";
    }
    void badInputExitsTwoAndWritesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        WorkingDirectory dir;
        auto store = NewRecord("a.kvr", TDeviceType::T150);
        // Blanking the type name with spaces makes untyped.kvr a file that names no controller
        // type.
        store->Record.TypeName.fill(' ');
        WriteAll("untyped.kvr", DataFileBytes(store->Record));
        WriteAll("in.csv", Header);
        WriteAll("headless.csv", "Apartments,0,1,1,0,03 02 01,\r\n");
        // A named pipe stands in for the CSV, and the CLI must refuse it as input.
        MakeFifo("fifo");
        const CliRun run = RunCli(args);
        // Status 2 is for bad input, as against 4 for lines refused one by one.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // No output file may exist after a refusal, not even a partly written one.
        QVERIFY(!QFile::exists("out.kvr"));
    }
};

QTEST_GUILESS_MAIN(CliKeysTest)
#include "tst_cli_keys.moc"
