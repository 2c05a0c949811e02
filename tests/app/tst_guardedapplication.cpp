// An unexpected error in an event handler, a signal or the session's end: the program ends, but a
// record that may hold unsaved work is in a recovery file first, and the next start says where.

#include "app/GuardedApplication.h"
#include "app/RecoveryNotice.h"
#include "model/DataFile.h"
#include "model/RecoveryFile.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace {

// The system's temporary folder is `folder` while the object lives.
class TemporaryFolder {
public:
    // Keeps the earlier TMPDIR value, which qgetenv returns as a null array when the variable was
    // unset, so the destructor can tell unset from set-but-empty and restore exactly that.
    explicit TemporaryFolder(const QString& folder) : previous_(qgetenv("TMPDIR"))
    {
        // Only the environment variable changes, so any code that reads the temporary folder from
        // TMPDIR while this object lives sees `folder`.
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolder()
    {
        // A null previous value means TMPDIR was absent before, so it is removed rather than left
        // set to an empty value that later tests would inherit.
        if (previous_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous_);
    }

private:
    QByteArray previous_;
};

// A handler with a fault in it.
class FaultyHandler : public QObject {
public:
    // Throws from inside event delivery, the way an unexpected fault would leave a handler; every
    // other event type goes to QObject as usual.
    bool event(QEvent* event) override
    {
        // The expected prompt text checks this message word for word, so a change here must also
        // change the "Unexpected error: ..." check below.
        if (event->type() == QEvent::User) throw std::runtime_error("cell 3 out of range");
        return QObject::event(event);
    }
};

} // namespace

// Each test calls SetRescue on the one GuardedApplication that main builds, and it checks the
// outcome of the settings it installed itself.
class GuardedApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void anErrorInAHandlerSavesTheRecordBeforeTheProgramEnds_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<int>("size");
        // The expected file length depends on the device type: DataFileSize for this row, and
        // ExtendedFileSize for the next row, whose type keeps its extension slots.
        QTest::newRow("data file") << TDeviceType::T150 << DataFileSize;
        QTest::newRow("PKU-630XE keeps its extension slots") << TDeviceType::PKU630XE << ExtendedFileSize;
    }
    void anErrorInAHandlerSavesTheRecordBeforeTheProgramEnds()
    {
        QFETCH(TDeviceType, type);
        QFETCH(int, size);
        WorkingDirectory dir;
        auto store = std::make_unique<IntercomStore>();
        ResetRecord(*store);
        store->Record.Codes[0] = 0x4321;
        const QString folder = dir.file("data");
        // Matches only the recovery pattern, so other files in the folder do not affect the count.
        const auto files = [&] { return QDir(folder).entryList({"recovery-*.kvr"}, QDir::Files); };
        ScriptedPrompts prompts;
        QStringList endedWith; // the recovery files there were when the program ended
        // Hands over the prompts, a callback giving the unsaved record with its type and language,
        // the folder to write into, and an end callback. Here the end callback snapshots the
        // recovery files, which proves the file existed before the end.
        Guarded().SetRescue({prompts,
                             [&] {
                                 return UnsavedWork{*store, type, Language::English};
                             },
                             folder, [&] { endedWith = files(); }});
        FaultyHandler handler;
        // Posting and then sending the posted event delivers it synchronously through the
        // application, so the throw happens inside guarded dispatch.
        QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&handler);

        // Exactly one file must exist when the end callback runs. None would mean the save came
        // too late, and two would mean a duplicate write.
        QCOMPARE(endedWith.size(), 1);
        const QString path = QDir(folder).filePath(endedWith.constFirst());
        QCOMPARE(ReadAll(path).size(), size);
        auto opened = std::make_unique<TIntercomData>();
        QCOMPARE(LoadDataFile(*opened, path), LoadResult::Loaded);
        QCOMPARE(opened->Codes[0], 0x4321);
        QCOMPARE(prompts.messages().size(), 1);
        QCOMPARE(prompts.messages().constFirst().caption, QString("Error"));
        // The message begins with the thrown text and also names the path, so the user learns both
        // the error and where the work went.
        QVERIFY(prompts.texts().constFirst().startsWith("Unexpected error: cell 3 out of range\n"));
        QVERIFY(prompts.texts().constFirst().contains(path));
    }

    // Where the data folder cannot take the recovery file the next place does: the document's
    // folder, the working folder, then a folder of the user's own under the temporary folder.
    // Where none can, the message names each place and why, in the user's language.
    void theRecoveryFileGoesToTheFirstPlaceThatTakesIt_data()
    {
        QTest::addColumn<int>("refusing"); // how many of the places refuse, in the order they are tried
        QTest::newRow("data folder read-only: the document's folder") << 1;
        QTest::newRow("and the document's folder: the working folder") << 2;
        QTest::newRow("and the working folder: a private temporary folder") << 3;
        QTest::newRow("and a link planted at the private folder's name: none") << 4;
    }
    void theRecoveryFileGoesToTheFirstPlaceThatTakesIt()
    {
        QFETCH(int, refusing);
        WorkingDirectory dir;
        // The places in the order the rescue tries them: data folder, document's folder, working
        // folder, and the folder used as TMPDIR.
        const QStringList places{dir.file("data"), dir.file("documents"), dir.path(), dir.file("tmp")};
        for (const QString& place : places) QDir().mkpath(place);
        const TemporaryFolder temporary(places[3]);
        // The expected private folder name ends in the numeric user id, so the checks can find it.
        const QString privateFolder = places[3] + "/kavro-" + QString::number(::getuid());
        // In row 4, a link to the document's folder sits at the private folder's name. An empty
        // document folder afterwards shows the link was not followed.
        if (refusing == 4) QFile::link(places[1], privateFolder); // someone else's trap: never followed
        std::vector<std::unique_ptr<ReadOnlyFolder>> readOnly;
        // Only the first min(refusing, 3) places are made read-only. With refusing 2, data and
        // documents refuse and the working folder takes the file. With refusing 4, the fourth
        // place refuses through the planted link.
        for (int place = 0; place < std::min(refusing, 3); ++place) {
            readOnly.push_back(std::make_unique<ReadOnlyFolder>(places[place]));
            // Skips when this user can still write into a read-only folder, since then nothing
            // would refuse.
            if (!readOnly.back()->holds()) QSKIP("no way to make a folder read-only for this user here");
        }
        auto store = std::make_unique<IntercomStore>();
        ResetRecord(*store);
        store->Record.Codes[1] = 0x0457;
        // The row where every place refuses also checks that the failure message comes in the
        // user's language.
        const Language language = refusing == 4 ? Language::Russian : Language::English;
        ScriptedPrompts prompts;
        int ended = 0;
        Guarded().SetRescue(
            {prompts,
             [&] {
                 // The last two arguments mark the record modified and give a document path inside
                 // places[1], which makes that folder the second place tried.
                 return UnsavedWork{*store, TDeviceType::T150, language, true, places[1] + "/block7.kvr"};
             },
             places[0], [&] { ++ended; }});
        FaultyHandler handler;
        QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&handler);
        // Makes the folders writable again before the checks and before the working directory is
        // cleaned up.
        readOnly.clear();
        QCOMPARE(ended, 1);
        QCOMPARE(prompts.messages().size(), 1);
        const QString shown = prompts.texts().constFirst();
        if (refusing == 4) {
            QCOMPARE(prompts.messages().constFirst().caption, QString("Ошибка"));
            QVERIFY2(shown.contains("Данные сохранить не удалось"), qPrintable(shown));
            for (const QString& place : {places[0], places[1], places[2], privateFolder})
                QVERIFY2(shown.contains(place), qPrintable(place));
            QCOMPARE(QDir(places[1]).entryList({"recovery-*.kvr"}, QDir::Files), QStringList());
            return;
        }
        // Refusal counts 0 to 2 index into places. A count of 3 maps to the private folder under
        // tmp, not to tmp itself.
        const QString folder = refusing == 3 ? privateFolder : places[refusing];
        const QStringList files = QDir(folder).entryList({"recovery-*.kvr"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString path = QDir(folder).filePath(files.constFirst());
        QVERIFY2(shown.contains(path), qPrintable(shown));
        QCOMPARE(ReadAll(path), DataFileBytes(store->Record));
        // 0x0077 masks the group and other permission bits, so none of them may be set on the
        // recovery file.
        QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
        // The private folder created under the temporary folder is likewise closed to group and
        // others.
        if (refusing == 3) QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    }

    // One signal per test program: after it the signals have their default action again.
    void aSignalSavesAModifiedRecordWithoutAQuestionAndEndsWithTheSignalsStatus()
    {
        WorkingDirectory dir;
        auto store = std::make_unique<IntercomStore>();
        ResetRecord(*store);
        // A non-default slot value, so a file holding a reset record would not compare equal.
        store->Record.KeySlots[5].bytes = {0x01, 0x02, 0x03, 0xFF};
        const QString folder = dir.file("data");
        ScriptedPrompts prompts;
        int status = -1;
        Guarded().SetRescue({prompts,
                             [&] {
                                 return UnsavedWork{*store, TDeviceType::T150, Language::English, true};
                             },
                             folder, [] { QFAIL("ended as after an error"); }, [&](int ended) { status = ended; }});
        // QTRY_COMPARE below spins the event loop until the status arrives, so the save may finish
        // after raise returns.
        std::raise(SIGHUP);
        // The status is 128 plus the signal number, for example 129 for SIGHUP, whose POSIX value
        // is 1.
        QTRY_COMPARE(status, 128 + SIGHUP);
        const QStringList files = QDir(folder).entryList({"recovery-*.kvr"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(ReadAll(QDir(folder).filePath(files.first())), DataFileBytes(store->Record));
        QCOMPARE(prompts.messages().size(), 0); // nobody is there to answer when the session ends
    }

    void theSessionsEndWithAnUnchangedDocumentWritesNothing()
    {
        WorkingDirectory dir;
        auto store = std::make_unique<IntercomStore>();
        ResetRecord(*store);
        ScriptedPrompts prompts;
        int status = -1;
        Guarded().SetRescue({prompts,
                             [&] {
                                 return UnsavedWork{*store, TDeviceType::T150, Language::English, false};
                             },
                             dir.file("data"), [] {}, [&](int ended) { status = ended; }});
        // With an unmodified record, ending the session writes nothing, and the data folder is
        // never created.
        Guarded().EndSession(0);
        QCOMPARE(status, 0);
        QVERIFY(!QFileInfo::exists(dir.file("data")));
    }

    void eachRecoveryFileIsAnnouncedAtOneStartOnly()
    {
        WorkingDirectory dir;
        auto store = std::make_unique<IntercomStore>();
        ResetRecord(*store);
        const QString folder = dir.file("data");
        const QDateTime morning(QDate(2024, 3, 1), QTime(9, 0));
        // The two files are written a minute apart, so the message lists them in that order,
        // joined by a newline.
        const QString first = WriteRecoveryFile(*store, false, folder, morning).path;
        const QString second = WriteRecoveryFile(*store, false, folder, morning.addSecs(60)).path;

        ScriptedPrompts prompts;
        AnnounceRecoveryFiles(prompts, Language::Russian, folder);
        QCOMPARE(prompts.messages().size(), 1);
        QCOMPARE(prompts.messages().first().caption, QString("Сообщение"));
        QVERIFY(prompts.texts().first().contains(first + "\n" + second));
        QVERIFY(prompts.texts().first().startsWith("Несохранённые данные"));

        // Announcing again with the same files shows nothing, since announced.txt already lists
        // them.
        AnnounceRecoveryFiles(prompts, Language::Russian, folder); // the next start: nothing new
        QCOMPARE(prompts.messages().size(), 1);

        // Once the first file is removed, announced.txt keeps only the names of files that still
        // exist: the second and third, one per line.
        QFile::remove(first); // forgotten once the user has removed it
        const QString third = WriteRecoveryFile(*store, false, folder, morning.addSecs(120)).path;
        AnnounceRecoveryFiles(prompts, Language::English, folder);
        QCOMPARE(prompts.messages().size(), 2);
        QVERIFY(prompts.texts().last().contains(third));
        // The second file was already announced, so this start names only the third.
        QVERIFY(!prompts.texts().last().contains(second));
        QCOMPARE(ReadAll(QDir(folder).filePath("announced.txt")),
                 QFileInfo(second).fileName().toUtf8() + "\n" + QFileInfo(third).fileName().toUtf8() + "\n");
    }

private:
    // main creates a GuardedApplication, so the cast recovers it for SetRescue and EndSession.
    static GuardedApplication& Guarded() { return *static_cast<GuardedApplication*>(QCoreApplication::instance()); }
};

int main(int argc, char* argv[])
{
    // Built before the tests run, so QCoreApplication::instance() is this guarded application in
    // every test.
    GuardedApplication application(argc, argv);
    GuardedApplicationTest test;
    // The test's own crash handler would otherwise take the signals the application handles.
    return QTest::qExec(&test, application.arguments() << QStringLiteral("-nocrashhandler"));
}

#include "tst_guardedapplication.moc"
