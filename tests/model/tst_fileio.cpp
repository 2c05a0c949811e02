// Files as a hostile or full working folder leaves them: a write that cannot complete leaves the
// previous file byte for byte and says why; a pipe, device or folder given as input is refused at
// once; a link planted at a fixed name is neither followed nor replaced.

#include "model/FileIO.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exercises the file layer on real files inside a throwaway WorkingDirectory, with each fault
// produced by a helper such as FileSizeLimit, ReadOnlyFolder or MakeFifo. The checks cover four
// promises. WriteFileSafely either replaces a file whole, keeping its permission bits, or fails
// with a worded reason, leaving the old bytes and no extra entry. ReadInputFile refuses anything
// but a regular file without blocking and flags input beyond its limit. A fixed name never follows
// or replaces a link, folder or pipe, and a FreshFile that is created but not filled is removed.
// Previous is the content every failed write must leave intact.
const QByteArray Previous = "the user's previous file";

// Names in the folder other than the given ones: what a failed write left behind.
QStringList LeftBehind(const QString& folder, const QStringList& expected)
{
    // Hidden and System are included so that a leftover temporary with a dot name, or a special
    // file, still shows up; only the dot entries are excluded.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected) names.removeAll(name);
    return names;
}

mode_t ModeOf(const QString& path)
{
    struct stat status {};
    // The stat result is not checked, so a failed call leaves the zeroed struct and a mode of 0;
    // masking with 0777 drops the file type bits, so an owner read/write, group read file compares
    // equal to 0640.
    stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

} // namespace

class FileIOTest : public QObject {
    Q_OBJECT
private slots:
    void aWriteThatCannotCompleteLeavesThePreviousFileAndSaysWhy_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // This row simulates a full disk with a 4096-byte file size limit, and the expected reason
        // is the text for going over that limit.
        QTest::newRow("disk full (file size limit)") << "limit"
                                                     << "the file would be larger than allowed";
        QTest::newRow("read-only folder") << "read-only"
                                          << "permission denied";
        QTest::newRow("a folder at the name") << "folder"
                                              << "it is a folder";
    }
    void aWriteThatCannotCompleteLeavesThePreviousFileAndSaysWhy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        WorkingDirectory dir;
        // In the folder row the target name itself is a directory, so nothing is written first and
        // the content check after the write is skipped.
        const QString path = dir.file(fault == "folder" ? "folder" : "data.kvr");
        if (fault == "folder")
            QVERIFY(QDir(dir.path()).mkdir("folder"));
        else
            WriteAll(path, Previous);
        FileResult result;
        {
            std::optional<ReadOnlyFolder> readOnly;
            if (fault == "read-only") {
                readOnly.emplace(dir.path());
                // When the helper cannot make the folder read-only, the row is skipped rather than
                // failed; otherwise the expected reason comes from the helper, not from the row.
                if (!readOnly->holds()) QSKIP("no way to make a folder read-only for this user here");
                reason = readOnly->reason();
            }
            // The block scope ends the limit and the read-only state before the checks, so ReadAll
            // and the listing run without them; other rows get a limit of 2^30 bytes, and the
            // 12324 bytes written exceed 4096, so only the limit row hits it.
            const FileSizeLimit limit(fault == "limit" ? 4096 : 1L << 30);
            result = WriteFileSafely(path, QByteArray(12324, 'N'));
        }
        QVERIFY(!result.ok());
        QCOMPARE(result.message(Language::English), QString("Cannot write the file %1: %2").arg(path, reason));
        if (fault != "folder") QCOMPARE(ReadAll(path), Previous);
        QCOMPARE(LeftBehind(dir.path(), {QFileInfo(path).fileName()}), QStringList()); // no temporary left
    }

    void theReasonIsInTheWindowsLanguageWithTheSystemsTextForRareErrors()
    {
        // ENOSPC and EROFS have worded texts in each language; EXDEV has none, so its expected
        // text is the C library's strerror, decoded with the local 8-bit codec.
        QCOMPARE(SystemErrorText(ENOSPC, Language::Russian), QString("на диске нет места"));
        QCOMPARE(SystemErrorText(ENOSPC, Language::English), QString("no space left on the disk"));
        QCOMPARE(FileResult({"/x/a.kvr", FileFailure::CannotWrite, EROFS}).message(Language::Russian),
                 QString("Не удалось записать файл /x/a.kvr: файловая система только для чтения"));
        QCOMPARE(SystemErrorText(EXDEV, Language::Russian), QString::fromLocal8Bit(strerror(EXDEV)));
    }

    void aCompleteWriteReplacesTheFileAndKeepsItsPermissions()
    {
        WorkingDirectory dir;
        const QString path = dir.file("data.kvr");
        WriteAll(path, Previous);
        // The old file is set to 0640 and must still be 0640 after replacement, while a new file
        // written with FileAccess::UserOnly must come out as 0600.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QVERIFY(WriteFileSafely(path, "new").ok());
        QCOMPARE(ReadAll(path), QByteArray("new"));
        QCOMPARE(ModeOf(path), mode_t(0640));
        QVERIFY(WriteFileSafely(dir.file("report.txt"), "codes", FileAccess::UserOnly).ok());
        QCOMPARE(ModeOf(dir.file("report.txt")), mode_t(0600));
    }

    void anInputThatIsNotARegularFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }
    void anInputThatIsNotARegularFileIsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        WorkingDirectory dir;
        QString path = dir.file("input");
        if (kind == "fifo") MakeFifo(path);
        if (kind == "folder") QVERIFY(QDir(dir.path()).mkdir("input"));
        if (kind == "device") path = "/dev/zero";
        // The one-second bound shows the refusal comes before any blocking I/O: opening a pipe
        // with no writer waits, and /dev/zero never reaches end of file.
        QElapsedTimer timer;
        timer.start();
        const InputBytes input = ReadInputFile(path, 65536);
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(!input.ok() && input.bytes.isEmpty());
        QCOMPARE(input.result.message(Language::English),
                 path + " is not used: it is not a regular file (a folder, pipe or device)");
    }

    // A pipe there is passed over by the whole program (tst_cli_faults); here, what a file says.
    void theLanguageFileIsReadFromItsSectionWhateverItsLineEnds()
    {
        WorkingDirectory dir;
        // The first section also has a selected key, so only the one under [language] may count;
        // that section uses CRLF line ends and spaces around the equals sign, and its 0 must read
        // as Russian.
        WriteAll(dir.file("lang.ini"), "[other]\nselected=1\n[language]\r\nselected = 0\r\n");
        QCOMPARE(ReadLanguageFlag(dir.file("lang.ini")), Language::Russian);
    }

    void anInputLongerThanTheLimitIsToldApartFromOneThatFits()
    {
        WorkingDirectory dir;
        WriteAll(dir.file("exact"), Pattern(2048));
        WriteAll(dir.file("longer"), Pattern(2049));
        const InputBytes exact = ReadInputFile(dir.file("exact"), 2048);
        const InputBytes longer = ReadInputFile(dir.file("longer"), 2048);
        QVERIFY(exact.ok() && !exact.longer && exact.bytes == Pattern(2048));
        // With a limit of 2048, a 2049-byte file gives the first 2048 bytes with longer set and
        // size 2049, while a file of exactly 2048 bytes is not flagged.
        QVERIFY(longer.ok() && longer.longer && longer.bytes == Pattern(2048) && longer.size == 2049);
        const InputBytes missing = ReadInputFile(dir.file("missing"), 2048);
        QCOMPARE(missing.result.message(Language::English),
                 QString("Cannot open the file %1: no such file or folder").arg(dir.file("missing")));
    }

    // Each fixed name of the working folder with something planted there that the program did
    // not create: refused by name, and what was planted (and what a link points to) untouched.
    void aFixedNameIsNeverFollowedNorReplaced_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("how");
        for (const char* how : {"write", "fresh", "read"}) {
            QTest::newRow(qPrintable(QString("link, ") + how)) << "link" << how;
            QTest::newRow(qPrintable(QString("dangling link, ") + how)) << "dangling" << how;
            QTest::newRow(qPrintable(QString("folder, ") + how)) << "folder" << how;
            QTest::newRow(qPrintable(QString("pipe, ") + how)) << "fifo" << how;
        }
    }
    void aFixedNameIsNeverFollowedNorReplaced()
    {
        QFETCH(QString, planted);
        QFETCH(QString, how);
        WorkingDirectory dir;
        // The victim holds Previous, so any write through the planted link would change its bytes;
        // the dangling link points at created-by-link, which must still not exist afterwards.
        const QString fixed = dir.file("~dev24c16.tmp");
        const QString victim = dir.file("keys.kvr");
        WriteAll(victim, Previous);
        if (planted == "link") QVERIFY(QFile::link(victim, fixed));
        if (planted == "dangling") QVERIFY(QFile::link(dir.file("created-by-link"), fixed));
        if (planted == "folder") QVERIFY(QDir(dir.path()).mkdir("~dev24c16.tmp"));
        if (planted == "fifo") MakeFifo(fixed);
        FileResult result;
        if (how == "write") result = WriteFixedNameFile(fixed, "image");
        if (how == "read") result = ReadInputFile(fixed, 2048, LinkUse::Refuse).result;
        // A FreshFile is built in every row but created only in the fresh rows, so the other rows
        // also check that building it alone leaves the planted entry in place.
        FreshFile fresh(fixed);
        if (how == "fresh") result = fresh.create();
        QVERIFY(!result.ok());
        const bool link = planted == "link" || planted == "dangling";
        QCOMPARE(result.failure, link ? FileFailure::SymbolicLink : FileFailure::NotRegularFile);
        QVERIFY(result.message(Language::Russian).startsWith(fixed + " не используется: "));
        QCOMPARE(ReadAll(victim), Previous);
        QVERIFY(!QFileInfo::exists(dir.file("created-by-link")));
        // A link must still be a link after the call; a planted folder or pipe must still exist.
        QVERIFY(link ? QFileInfo(fixed).isSymLink() : QFileInfo::exists(fixed));
    }

    void aFixedNameFileIsMadeForTheUserOnlyAndAnUnfilledOneIsRemoved()
    {
        WorkingDirectory dir;
        const QString fixed = dir.file("~dev24c64.tmp");
        // A regular file from an earlier run is not refused: create truncates it to size 0 and
        // sets mode 0600.
        WriteAll(fixed, "left by an earlier run");
        {
            FreshFile fresh(fixed);
            QVERIFY(fresh.create().ok());
            QCOMPARE(QFileInfo(fixed).size(), 0);
            QCOMPARE(ModeOf(fixed), mode_t(0600));
        }
        QVERIFY(!QFileInfo::exists(fixed)); // a cancelled read leaves nothing behind
        FreshFile fresh(fixed);
        QVERIFY(fresh.create().ok());
        QVERIFY(fresh.fill(Pattern(8192)).ok());
        QCOMPARE(ReadAll(fixed), Pattern(8192));
        {
            const FileSizeLimit limit(4096);
            FreshFile full(fixed);
            QVERIFY(full.create().ok());
            // Filling 8192 bytes under a 4096-byte limit fails with EFBIG, and leaving the scope
            // removes the part that was written.
            QCOMPARE(full.fill(Pattern(8192)).systemError, EFBIG);
        }
        QVERIFY(!QFileInfo::exists(fixed)); // no partial image is left to be taken for a chip's
    }

    void aNameThatIsNotUtf8KeepsItsBytes()
    {
        WorkingDirectory dir;
        // The bytes 0xff and 0xfe are not valid UTF-8, so FileNameText must give text that
        // FileNameBytes turns back into exactly the same bytes, while a valid UTF-8 name reads as
        // ordinary text.
        const QByteArray name = QFile::encodeName(dir.path()) + "/ключи-\xff\xfe.kvr";
        const QString text = FileNameText(name);
        QCOMPARE(FileNameBytes(text), name);
        QCOMPARE(FileNameText("plain/кириллица.kvr"), QString("plain/кириллица.kvr"));
        QVERIFY(WriteFileSafely(text, "keys").ok());
        QVERIFY(access(name.constData(), F_OK) == 0); // under exactly those bytes
        QCOMPARE(ReadInputFile(text, 100).bytes, QByteArray("keys"));
        unlink(name.constData()); // a name Qt's own folder removal cannot spell
    }
};

QTEST_GUILESS_MAIN(FileIOTest)
#include "tst_fileio.moc"
