// The window never loses what a chip held: a write first reads and archives the chip, may show
// what it will change and be stopped, goes on with a fallback file when the archive's database is
// damaged; File > Archive... lists, finds, opens, saves, compares and deletes what was kept.

#include "WindowSession.h"
#include "ArchiveCases.h"

#include "app/ArchiveDialog.h"
#include "app/SiteQuestion.h"
#include "archive/ArchiveTime.h"
#include "archive/ArchiveUuid.h"
#include "archive/ChipArchive.h"
#include "archive/EntrySites.h"
#include "archive/SiteStore.h"
#include "codecs/CodecTables.h"
#include "model/NewDocument.h"
#include "programmer/Chips.h"
#include "views/StringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const ProgrammerChip& ChipNamed(const char* name) { return *FindChip(QString::fromLatin1(name)); }

// A record of `type` holding one key, in slot 0.
std::unique_ptr<IntercomStore> RecordWithKey(TDeviceType type, std::array<std::uint8_t, 3> key)
{
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    ApplyNewDocument(*store, type);
    StoreTypeName(store->Record, type);
    store->Record.KeySlots[0].bytes = {key[0], key[1], key[2], 0xFF};
    store->Record.KeyCounter = 1;
    return store;
}

// What the controller's chip of `kind` holds for that record, the rest erased.
QByteArray ChipImage(ChipKind kind, TDeviceType type, std::array<std::uint8_t, 3> key)
{
    auto store = RecordWithKey(type, key);
    QByteArray image = WriteEncodingFor(kind, type).layout->encode(*store).left(ChipSize(kind));
    return image + QByteArray(ChipSize(kind) - image.size(), '\xFF');
}

// The archive of the test: its own SQLite file and data folder, named to the window by KAVRO_ARCHIVE.
struct ArchiveFolder {
    ArchiveFolder()
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("KAVRO_ARCHIVE", file().toUtf8());
    }
    QString file() const { return data.filePath("archive.sqlite"); }
    // The images kept in fallback files (each beside the record of its entry).
    QStringList fallbackFiles() const
    {
        return QDir(data.filePath("kavro/archive-fallback")).entryList({"*.bin"}, QDir::Files);
    }
    QList<ArchiveEntry> entries()
    {
        const auto listed = reader.List();
        return listed ? *listed : QList<ArchiveEntry>{};
    }
    // The journal's operations, oldest first, as "operation result".
    QStringList journal()
    {
        QStringList rows;
        for (const JournalEntry& row : reader.JournalEntries().value_or(QList<JournalEntry>{}))
            rows.prepend(row.operation + ' ' + row.result);
        return rows;
    }

    QTemporaryDir data;
    ChipArchive reader{ParseArchiveLocation(file())};
};

// The window with the write options as they are at every start.
struct ArchiveSession : WindowSession {
    ArchiveSession()
    {
        Find<QAction>("NPreview")->setChecked(true);
        ConnectProgrammer();
    }
    QByteArray& Chip(const char* name) { return port.memories.memory(ChipNamed(name)); }
    // How the last chip command ended, as the status bar says it.
    QString StatusLine() const { return Find<QLabel>("StatusEvent")->text(); }
    ArchiveDialog* OpenArchive()
    {
        Trigger("MFile_Archive");
        return form->findChild<ArchiveDialog*>();
    }
};

template <typename T>
T* In(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

void SelectRows(ArchiveDialog* dialog, std::initializer_list<int> rows)
{
    auto* table = In<QTableView>(dialog, "ArchiveEntries");
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString Column(ArchiveDialog* dialog, int row, int column)
{
    auto* table = In<QTableView>(dialog, "ArchiveEntries");
    return table->model()->index(row, column).data().toString();
}

// The letters underlined in the captions of `window`'s push buttons and of its labels that lead to
// a box; an empty letter for a caption without one.
QStringList MnemonicsOf(const QWidget* window)
{
    const auto letterOf = [](const QString& caption) {
        const qsizetype at = caption.indexOf(QLatin1Char('&'));
        return at < 0 ? QString() : caption.mid(at + 1, 1).toUpper();
    };
    QStringList letters;
    for (const QPushButton* button : window->findChildren<QPushButton*>()) letters << letterOf(button->text());
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy()) letters << letterOf(label->text());
    return letters;
}

// Alt with the letter underlined in `caption`, sent to the active window.
void PressMnemonic(const QString& caption)
{
    const QChar letter = caption.at(caption.indexOf(QLatin1Char('&')) + 1);
    QTest::sendKeyEvent(QTest::Click, QApplication::activeWindow(), Qt::Key(letter.toUpper().unicode()),
                        QString(letter.toLower()), Qt::AltModifier);
}

// The Sites view, shown by a click on its tab.
QWidget* ShowSites(ArchiveDialog* dialog)
{
    auto* tabs = In<QTabWidget>(dialog, "ArchiveTabs");
    auto* sites = In<QWidget>(dialog, "SitesView");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(sites)).center());
    return sites;
}

void ClickCell(QTableWidget* table, int row, int column)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, column)).center());
}

// Keystrokes of any alphabet, as a keyboard layout sends them.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

QStringList RowOf(QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

} // namespace

class ArchiveWindowTest : public QObject {
    Q_OBJECT
private slots:
    void bothOptionsAreOnAtEveryStart()
    {
        ArchiveFolder folder;
        WindowSession session;
        QVERIFY(session.Find<QAction>("NBackup")->isChecked());
        QCOMPARE(session.Find<QAction>("NBackup")->text(), QString("Back up the chip before writing"));
        QCOMPARE(session.Find<QAction>("NPreview")->text(), QString("Show what a write will change"));
        session.PickLanguage(0);
        QCOMPARE(session.Find<QAction>("NBackup")->text(), QString("Сохранять содержимое микросхемы перед записью"));
        // Started, the window has not touched the archive.
        QVERIFY(!QFileInfo::exists(folder.file()));
        session.Trigger("MFile_Archive");
        auto* dialog = session.form->findChild<ArchiveDialog*>();
        QCOMPARE(dialog->windowTitle(), QString("Архив микросхем"));
        QCOMPARE(In<QPushButton>(dialog, "ArchiveRestore")->text(), QString("За&писать в микросхему"));
    }

    void aWriteArchivesWhatTheChipHeldBeforeIt()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        session.Find<QAction>("NPreview")->setChecked(false);
        const QByteArray buildingKeys = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        session.Chip("24C16") = buildingKeys;
        const QString path = session.WriteDataFile("other-building.kvr", TDeviceType::T150, 0x77);
        session.Open(path);
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c163");
        QVERIFY(session.prompts.allAnswersUsed());
        QCOMPARE(session.prompts.messages().size(), 1); // only the insert-chip question

        const QList<ArchiveEntry> entries = folder.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].source, ArchiveSource::BeforeWrite);
        QCOMPARE(entries[0].chip, QString("24C16"));
        QCOMPARE(entries[0].type, TypeText(TDeviceType::T150));
        QCOMPARE(entries[0].file, path);
        QCOMPARE(folder.reader.Image(entries[0].sha256), buildingKeys);
        QCOMPARE(folder.journal(), QStringList({"read done", "write done", "check matched"}));
        auto written = std::make_unique<IntercomStore>(session.form->Store());
        QCOMPARE(session.Chip("24C16"), DumpLayoutFor(TDeviceType::T150)->encode(*written));

        // Turned off, the write reads nothing first and keeps nothing.
        session.Find<QAction>("NBackup")->setChecked(false);
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c163");
        QCOMPARE(folder.entries().size(), 1);
        QCOMPARE(folder.journal().last(), QString("check matched"));
        QCOMPARE(folder.journal().size(), 5);
    }

    void aReadIsArchivedWithItsType()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        const QByteArray onChip = ChipImage(ChipKind::C24C64, TDeviceType::PKU630, {0x01, 0x02, 0x03});
        session.Chip("24C64") = onChip;
        session.form->SelectTypeSilently(TDeviceType::PKU630);
        session.prompts.answer(PromptAnswer::Ok);
        session.form->RunChipItem(ChipItemOf(ChipItemId::Read24C64)); // the read itself: no type pick enabled its item
        QVERIFY(session.PageShown("TabSheet4"));
        // The read does not wait for the archive: the entry comes once the archive's thread took it.
        QTRY_COMPARE(folder.entries().size(), 1);
        const QList<ArchiveEntry> entries = folder.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].source, ArchiveSource::Read);
        QCOMPARE(entries[0].type, TypeText(TDeviceType::PKU630));
        QCOMPARE(folder.reader.Image(entries[0].sha256), session.Chip("24C64"));
        QCOMPARE(folder.journal(), QStringList({"read done"}));
    }

    // Each page family: the chip holds a controller's key, the document another; the preview says
    // both in the page's terms, and declining it leaves the chip as it was.
    void thePreviewListsTheChangesAndDecliningStopsTheWrite_data()
    {
        QTest::addColumn<TDeviceType>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("chip");
        QTest::newRow("apartments, T150") << TDeviceType::T150 << int(ChipKind::C24C16) << "N24c163"
                                          << "24C16";
        QTest::newRow("key list, LMR 700") << TDeviceType::LMR702 << int(ChipKind::C24C16) << "N24c163"
                                           << "24C16";
        QTest::newRow("PKU-618") << TDeviceType::PKU618 << int(ChipKind::C24C64) << "N24c643"
                                 << "24C64";
        QTest::newRow("PKU-630") << TDeviceType::PKU630 << int(ChipKind::C24C64) << "N24c643"
                                 << "24C64";
        QTest::newRow("G300, DS1996") << TDeviceType::G300 << int(ChipKind::DS1996) << "DS19963"
                                      << "DS1996";
        QTest::newRow("PKU-512S") << TDeviceType::PKU512S << int(ChipKind::C24C64) << "N24c643"
                                  << "24C64";
    }
    void thePreviewListsTheChangesAndDecliningStopsTheWrite()
    {
        QFETCH(TDeviceType, type);
        QFETCH(int, kind);
        QFETCH(QString, action);
        QFETCH(QString, chip);
        ArchiveFolder folder;
        ArchiveSession session;
        const QByteArray buildingKeys = ChipImage(ChipKind(kind), type, {0x1A, 0x2B, 0x3C});
        session.Chip(qPrintable(chip)) = buildingKeys;
        session.Open(session.WriteDataFile("wrong.kvr", type, 0x77));
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger(qPrintable(action));
        QVERIFY(session.prompts.allAnswersUsed());
        const ScriptedPrompts::Shown preview = session.prompts.messages().last();
        QVERIFY2(preview.text.startsWith("The write will change on the chip " + chip + " (" + TypeText(type) +
                                         "):\nKeys: 1 changed\n"),
                 qPrintable(preview.text));
        QVERIFY(preview.text.endsWith("Write the chip?"));
        QVERIFY2(preview.details.contains("3C 2B 1A") && preview.details.contains("33 22 77"),
                 qPrintable(preview.details));
        QCOMPARE(session.Chip(qPrintable(chip)), buildingKeys);
        QCOMPARE(session.StatusLine(), "Chip " + chip + " not written");
        // What was read for the preview is kept all the same, and said to be from a write not made.
        QCOMPARE(folder.entries().size(), 1);
        QCOMPARE(folder.entries()[0].source, ArchiveSource::BeforeWriteNotMade);
        QCOMPARE(folder.journal(), QStringList({"read done"}));
        ArchiveDialog* dialog = session.OpenArchive();
        QCOMPARE(Column(dialog, 0, 3), QString("read before a write that was not made"));
    }

    // A hundred codes changed: the question sums the change up by kind and lists every change,
    // in the language of the window.
    void aBigChangeIsSummedUpAndListedWhole()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        session.Chip("24C16") = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        session.NewDocument(TDeviceType::T150);
        session.Record().KeySlots[0].bytes = {0x1A, 0x2B, 0x3C, 0xFF};
        session.Record().KeySlots[7].bytes = {0x44, 0x55, 0x66, 0xFF};
        session.Record().KeyCounter = 2;
        for (int apartment = 0; apartment < 100; ++apartment)
            session.Record().Codes[std::size_t(apartment)] =
                std::uint16_t(0x1200 | ((apartment / 10) << 4) | (apartment % 10));
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c163");
        const ScriptedPrompts::Shown english = session.prompts.messages().last();
        QVERIFY2(english.text.contains("\nKeys: 1 added\nApartment codes: 100 ") &&
                     english.text.endsWith("\nAll 101 changes are listed below.\nWrite the chip?"),
                 qPrintable(english.text));
        const QStringList listed = english.details.split('\n');
        QCOMPARE(listed.size(), 101);
        QVERIFY2(listed.last().contains("apartment 99, code") && listed.last().contains("1299"),
                 qPrintable(listed.last()));

        session.PickLanguage(0);
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c163");
        const ScriptedPrompts::Shown russian = session.prompts.messages().last();
        QVERIFY2(russian.text.contains("\nКлючи: добавлено 1\nКоды квартир: ") &&
                     russian.text.endsWith("\nВсе изменения (101) перечислены ниже.\nЗаписать микросхему?"),
                 qPrintable(russian.text));
        QCOMPARE(russian.details.split('\n').size(), 101);
        QCOMPARE(session.Chip("24C16"), ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C}));
    }

    void aBlankChipAndAChipAlreadyHoldingTheDocumentAreSaidAsSuch()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        session.NewDocument(TDeviceType::T150);
        session.Chip("24C16").fill('\xFF');
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Yes);
        session.Trigger("N24c163");
        QCOMPARE(session.prompts.texts().last(),
                 QString("The chip 24C16 is blank: the write erases nothing.\nWrite the chip?"));
        QCOMPARE(session.StatusLine(), QString("Chip 24C16 written and checked"));

        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c163");
        QCOMPARE(session.prompts.texts().last(),
                 QString("The chip 24C16 already holds the same content: the write changes nothing. Write anyway?"));
        QCOMPARE(folder.journal().count("write done"), 1);

        // Another controller's chip does not read as this type.
        session.Chip("24C64") = ChipImage(ChipKind::C24C64, TDeviceType::PKU630, {0x1A, 0x2B, 0x3C});
        session.NewDocument(TDeviceType::PKU512S);
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c643");
        QCOMPARE(session.prompts.texts().last(),
                 "The content of the chip 24C64 does not read as data of the type \"" + TypeText(TDeviceType::PKU512S) +
                     "\": it may be another controller's chip. Its content is kept in the archive.\nWrite the chip?");
    }

    void aFailedBackupReadAsksAndNoWritesNothing()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        const QByteArray buildingKeys = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        session.Chip("24C16") = buildingKeys;
        session.NewDocument(TDeviceType::T150);
        session.port.stallAfter = 3; // the adapter check and two blocks, then nothing
        // Insert the chip; the read's error; no backup, no write.
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c163");
        QVERIFY(session.prompts.allAnswersUsed());
        QCOMPARE(session.prompts.texts().last(), QString("The chip's content could not be read, so no backup was made. "
                                                         "Write the chip without a backup?"));
        QCOMPARE(session.Chip("24C16"), buildingKeys);
        QCOMPARE(folder.journal(), QStringList({"read failed"}));
        QCOMPARE(session.StatusLine(), QString("Chip 24C16 not written"));
        QVERIFY(!session.port.isOpen());
    }

    void aDamagedDatabaseIsNamedAndTheBackupGoesToAFallbackFile()
    {
        ArchiveFolder folder;
        WriteAll(folder.file(), QByteArray(4096, 'x'));
        ArchiveSession session;
        session.Find<QAction>("NPreview")->setChecked(false);
        const QByteArray buildingKeys = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        session.Chip("24C16") = buildingKeys;
        session.NewDocument(TDeviceType::T150);
        session.prompts.answer(PromptAnswer::Ok);
        session.Trigger("N24c163");
        QCOMPARE(session.prompts.messages().size(), 2); // the one warning, not one per journal row
        const ScriptedPrompts::Shown warning = session.prompts.messages().last();
        QVERIFY2(warning.text.startsWith("The chip archive " + folder.file() + " cannot be used"),
                 qPrintable(warning.text));
        QVERIFY(warning.text.contains("The chip's image was kept in the file"));
        const QStringList kept = folder.fallbackFiles();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadAll(folder.data.filePath("kavro/archive-fallback/" + kept[0])), buildingKeys);
        // The write went on.
        QCOMPARE(session.StatusLine(), QString("Chip 24C16 written and checked"));
        QVERIFY(session.Chip("24C16") != buildingKeys);

        // The archive window lists the backup, marked, while the archive cannot take it; it opens
        // as a document, and has no number to note or delete by.
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(dialog);
        QCOMPARE(In<QTableView>(dialog, "ArchiveEntries")->model()->rowCount(), 1);
        QVERIFY2(Column(dialog, 0, 3)
                     .contains("not yet in the archive, kept in " +
                               folder.data.filePath("kavro/archive-fallback/" + kept[0])),
                 qPrintable(Column(dialog, 0, 3)));
        QVERIFY(In<QLabel>(dialog, "ArchiveStatus")->text().contains(folder.file()));
        SelectRows(dialog, {0});
        QVERIFY(!In<QPushButton>(dialog, "ArchiveDelete")->isEnabled());
        QVERIFY(!In<QPushButton>(dialog, "ArchiveSaveNote")->isEnabled());
        session.prompts.answer(PromptAnswer::No); // the save-first question of the document
        In<QPushButton>(dialog, "ArchiveOpen")->click();
        QCOMPARE(session.Find<StringGrid>("SGrid1")->Cell(2, 1), QString("3C 2B 1A"));
        delete dialog; // closed, as its close button leaves it to be deleted

        // With the archive usable again, the next look takes the backup in and the files go.
        QFile::remove(folder.file());
        dialog = session.OpenArchive();
        QCOMPARE(In<QTableView>(dialog, "ArchiveEntries")->model()->rowCount(), 1);
        QCOMPARE(Column(dialog, 0, 3), QString("before a write"));
        QCOMPARE(folder.fallbackFiles(), QStringList());
        QCOMPARE(folder.entries().size(), 1);
        QCOMPARE(folder.reader.Image(folder.entries()[0]), std::optional<QByteArray>(buildingKeys));
    }

    // One bit flipped in a stored image: the window neither opens, saves, compares nor writes it,
    // and says which entry is damaged.
    void aDamagedImageIsUsedForNothingAndItsEntryNamed()
    {
        ArchiveFolder folder;
        const QByteArray buildingKeys = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        ArchiveEntry entry;
        entry.chip = "24C16";
        entry.type = TypeText(TDeviceType::T150);
        entry.source = ArchiveSource::Read;
        const qint64 id = folder.reader.Add(entry, buildingKeys).id;
        QVERIFY(FlipBitOfStoredImage(folder.file(), ChipArchive::Sha256(buildingKeys)));
        ArchiveSession session;
        const QByteArray chipBefore = session.Chip("24C16");
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(dialog);
        SelectRows(dialog, {0});
        // Saving it as a dump asks for no file name: there is nothing to save.
        for (const char* button : {"ArchiveOpen", "ArchiveSave", "ArchiveRestore"}) {
            const qsizetype shown = session.prompts.messages().size();
            In<QPushButton>(dialog, button)->click();
            QCOMPARE(session.prompts.messages().size(), shown + 1);
            QVERIFY2(session.prompts.messages().last().text.contains(QString("entry %1 ").arg(id)) &&
                         session.prompts.messages().last().text.contains("damaged"),
                     qPrintable(session.prompts.messages().last().text));
        }
        QVERIFY(!session.PageShown("TabSheet1"));
        QCOMPARE(session.Chip("24C16"), chipBefore);
        QVERIFY(session.prompts.allAnswersUsed());
    }

    void theArchiveWindowListsFindsOpensSavesAndDeletes()
    {
        ArchiveFolder folder;
        const QByteArray lesnaya = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        const QByteArray dump = Pattern(32768, 3);
        const auto add = [&](const char* chip, const QString& type, const QString& source, const char* note,
                             const QByteArray& image, int minutesAgo) {
            ArchiveEntry entry;
            entry.time = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            entry.chip = chip;
            entry.type = type;
            entry.source = source;
            entry.note = note;
            QVERIFY(folder.reader.Add(entry, image).ok());
        };
        add("24C16", TypeText(TDeviceType::T150), ArchiveSource::Read, "ул. Лесная, 5", lesnaya, 30);
        add("24C64", TypeText(TDeviceType::PKU630), ArchiveSource::BeforeWrite, "Sadovaya 1",
            ChipImage(ChipKind::C24C64, TDeviceType::PKU630, {1, 2, 3}), 20);
        add("24C256", QString(), ArchiveSource::ProgrammerMode, "", dump, 10);
        // Two technicians changed the Sadovaya note apart; a sync kept both versions.
        {
            auto db = folder.reader.Connection();
            QVERIFY(db);
            QSqlQuery query(*db);
            const QString sadovaya = folder.entries()[1].uuid;
            int secondsAgo = 2;
            for (const char* text : {"Sadovaya 1, gate", "Sadovaya 1, yard"})
                QVERIFY(query.exec(QString("INSERT INTO note_revisions (uuid, entry_uuid, parent_uuids, text, time, "
                                           "login, technician, machine) VALUES ('%1', '%2', '', '%3', '%4', 'a', "
                                           "'a', 'a')")
                                       .arg(NewArchiveUuid(), sadovaya, QLatin1String(text),
                                            ArchiveTimeText(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo--)))));
            QVERIFY(ShowNewestNote(query, sadovaya));
        }

        ArchiveSession session;
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Chip archive"));
        QCOMPARE(In<QTableView>(dialog, "ArchiveEntries")->model()->rowCount(), 3);
        QCOMPARE(Column(dialog, 0, 1), QString("24C256")); // newest first
        QCOMPARE(Column(dialog, 0, 3), QString("programmer mode"));
        QCOMPARE(Column(dialog, 2, 4), QString("ул. Лесная, 5"));
        QCOMPARE(Column(dialog, 1, 4), QString("Sadovaya 1, yard (changed in two places: save a note to keep one)"));
        QVERIFY(!In<QPushButton>(dialog, "ArchiveOpen")->isEnabled()); // nothing selected yet

        // Selected, the entry shows both versions with who wrote them; keeping the older one saves
        // it as the note and ends the conflict.
        auto* versions = In<QListWidget>(dialog, "ArchiveNoteVersions");
        QVERIFY(!versions->isVisibleTo(dialog));
        SelectRows(dialog, {1});
        QVERIFY(versions->isVisibleTo(dialog));
        QCOMPARE(versions->count(), 2);
        QVERIFY2(versions->item(0)->text().startsWith("Sadovaya 1, yard — a (login a), "),
                 qPrintable(versions->item(0)->text()));
        QVERIFY(versions->item(1)->text().startsWith("Sadovaya 1, gate — a (login a), "));
        versions->setCurrentRow(1);
        In<QPushButton>(dialog, "ArchiveNoteVersionsKeep")->click();
        QCOMPARE(folder.entries()[1].note, QString("Sadovaya 1, gate"));
        QVERIFY(!folder.entries()[1].noteConflict);
        QCOMPARE(Column(dialog, 1, 4), QString("Sadovaya 1, gate"));
        QVERIFY(!versions->isVisibleTo(dialog));

        In<QLineEdit>(dialog, "ArchiveNoteFilter")->setText("ЛЕСНАЯ");
        QCOMPARE(In<QTableView>(dialog, "ArchiveEntries")->model()->rowCount(), 1);
        In<QLineEdit>(dialog, "ArchiveNoteFilter")->clear();
        In<QLineEdit>(dialog, "ArchiveTypeFilter")->setText("pku");
        QCOMPARE(In<QTableView>(dialog, "ArchiveEntries")->model()->rowCount(), 1);
        QCOMPARE(Column(dialog, 0, 1), QString("24C64"));
        In<QLineEdit>(dialog, "ArchiveTypeFilter")->clear();

        // Opened as a document: the page of its type, unsaved and without a file.
        SelectRows(dialog, {2});
        In<QPushButton>(dialog, "ArchiveOpen")->click();
        QVERIFY(session.PageShown("TabSheet1"));
        QCOMPARE(session.form->CurrentType(), TDeviceType::T150);
        QCOMPARE(session.Find<StringGrid>("SGrid1")->Cell(2, 1), QString("3C 2B 1A"));
        QVERIFY(session.Modified() && !session.form->Document().HasFileName);

        // Saved as a dump.
        SelectRows(dialog, {0});
        const QString saved = session.File("saved.bin");
        session.prompts.choose(FileDialogChoice{saved, 1});
        In<QPushButton>(dialog, "ArchiveSave")->click();
        QCOMPARE(ReadAll(saved), dump);

        // A note is kept with the entry.
        In<QPlainTextEdit>(dialog, "ArchiveNoteText")->setPlainText("ул. Садовая, 2");
        In<QPushButton>(dialog, "ArchiveSaveNote")->click();
        QCOMPARE(folder.entries()[0].note, QString("ул. Садовая, 2"));
        QCOMPARE(Column(dialog, 0, 4), QString("ул. Садовая, 2"));

        // Deleted only after a yes.
        SelectRows(dialog, {0});
        session.prompts.answer(PromptAnswer::No);
        In<QPushButton>(dialog, "ArchiveDelete")->click();
        QCOMPARE(folder.entries().size(), 3);
        QVERIFY(session.prompts.texts().last().startsWith("Delete entry "));
        session.prompts.answer(PromptAnswer::Yes);
        In<QPushButton>(dialog, "ArchiveDelete")->click();
        QCOMPARE(folder.entries().size(), 2);
        QCOMPARE(In<QTableView>(dialog, "ArchiveEntries")->model()->rowCount(), 2);
        QVERIFY(session.prompts.allAnswersUsed());
    }

    // An entry opened from the archive is of its site: the title names it, and Print names it for
    // the report's address. Saved as a data file (its keys changed, so that no content tells its
    // site) and opened again after File > New, the file is of that site again: written into a chip
    // last seen at another site, the write asks. A file saved without a site opens of none.
    void aDocumentKeepsItsSiteThroughTheFileItWasSavedAs()
    {
        ArchiveFolder folder;
        const QString t150 = TypeText(TDeviceType::T150);
        SiteStore sites(folder.reader);
        const auto lesnaya = sites.Add({"Lesnaya 12", "2", t150, {}});
        const auto pushkina = sites.Add({"Pushkina 10", {}, t150, {}});
        QVERIFY(lesnaya && pushkina);
        const QByteArray lesnayaChip = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        const auto readAt = [&](const SiteRevision& site, const QByteArray& image, int minutesAgo) {
            ArchiveEntry entry;
            entry.time = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            entry.chip = "24C16";
            entry.type = t150;
            entry.source = ArchiveSource::Read;
            entry.site = site.site;
            return folder.reader.Add(entry, image).ok();
        };
        QVERIFY(readAt(*lesnaya, lesnayaChip, 20));
        QVERIFY(readAt(*pushkina, ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x71, 0x72, 0x73}), 10));

        ArchiveSession session;
        ArchiveDialog* dialog = session.OpenArchive();
        SelectRows(dialog, {0}); // Pushkina's, the newest
        In<QPushButton>(dialog, "ArchiveOpen")->click();
        dialog->close();
        // The title's caption is the programmer's state; the document's site follows it.
        QTRY_VERIFY(session.form->windowTitle().endsWith(" — Pushkina 10"));
        session.Trigger("N4");
        QVERIFY2(session.StatusLine().endsWith("report.txt   Site: Pushkina 10"), qPrintable(session.StatusLine()));
        session.PickLanguage(0);
        session.Trigger("N4");
        QVERIFY(session.StatusLine().endsWith("   Объект: Pushkina 10"));
        session.PickLanguage(1);

        session.Record().KeySlots[0].bytes = {0x55, 0x66, 0x77, 0xFF};
        const QString saved = session.File("pushkina.kvr");
        session.prompts.choose(FileDialogChoice{saved, 1});
        session.Trigger("ASaveAs");
        QTRY_COMPARE(folder.journal(), QStringList({"save done"}));
        QCOMPARE(folder.reader.JournalEntries()->first().site, pushkina->site);

        // A new document is of no site, and a file saved of it names none.
        session.NewDocument(TDeviceType::T150);
        QVERIFY(!session.form->windowTitle().contains("Pushkina"));
        const QString unnamed = session.File("unnamed.kvr");
        session.prompts.choose(FileDialogChoice{unnamed, 1});
        session.Trigger("ASaveAs");
        QCOMPARE(folder.journal(), QStringList({"save done"}));

        session.Open(saved);
        QTRY_VERIFY(session.form->windowTitle().endsWith("   " + saved + " — Pushkina 10"));
        session.Chip("24C16") = lesnayaChip;
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c163");
        QVERIFY(session.prompts.allAnswersUsed());
        QVERIFY2(session.prompts.texts().last().startsWith("This chip was last seen at Lesnaya 12, entrance 2 on ") &&
                     session.prompts.texts().last().contains("; the document is from Pushkina 10."),
                 qPrintable(session.prompts.texts().last()));
        QCOMPARE(session.Chip("24C16"), lesnayaChip);

        // Opened again and at once replaced by the file of no site: the site found for the first
        // comes after it was replaced and is not taken. The file of no site goes as far as the
        // preview, unasked (the write waits for the archive, which has answered both by then).
        session.Open(saved);
        session.Open(unnamed);
        const qsizetype asked = session.prompts.texts().size();
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::No);
        session.Trigger("N24c163");
        QVERIFY(session.prompts.allAnswersUsed());
        QVERIFY2(session.prompts.texts().last().startsWith("The write will change on the chip 24C16"),
                 qPrintable(session.prompts.texts().mid(asked).join('\n')));
        QVERIFY(session.form->windowTitle().endsWith("   " + unnamed));
    }

    // The Sites view finds a site by any part of its address in either letter case, lists every
    // chip operation of it with who made it, when, and the keys the chip held, and opens its
    // newest entry as the document.
    void aSiteIsFoundByAddressWithItsHistoryAndItsNewestEntryOpens()
    {
        ArchiveFolder folder;
        SiteStore sites(folder.reader);
        const auto lesnaya = sites.Add({"ул. Лесная, 12", "2", TypeText(TDeviceType::T150), "PKU by the door"});
        QVERIFY(sites.Add({"Pushkina 10", "", "", ""}));
        QVERIFY(lesnaya);
        // Each technician's program names them in what it keeps.
        const auto archiveOf = [&](const char* technician) {
            qputenv("KAVRO_TECHNICIAN", technician);
            auto archive = std::make_unique<ChipArchive>(ParseArchiveLocation(folder.file()));
            qunsetenv("KAVRO_TECHNICIAN");
            return archive;
        };
        const auto ivan = archiveOf("Иван Петров");
        const auto anna = archiveOf("Anna Sidorova");
        const auto journalRow = [&](const QString& operation, const QByteArray& image, int minutesAgo) {
            JournalEntry row{0,
                             QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo),
                             operation,
                             "24C16",
                             TypeText(TDeviceType::T150),
                             "done",
                             ChipArchive::Sha256(image)};
            row.site = lesnaya->site;
            return row;
        };
        const auto read = [&](ChipArchive& archive, const QByteArray& image, int minutesAgo) {
            ArchiveEntry entry;
            entry.time = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            entry.chip = "24C16";
            entry.type = TypeText(TDeviceType::T150);
            entry.source = ArchiveSource::Read;
            entry.site = lesnaya->site;
            QVERIFY(archive.Add(entry, image, journalRow("read", image, minutesAgo)).ok());
        };
        read(*ivan, ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C}), 3000);
        auto twoKeys = RecordWithKey(TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        twoKeys->Record.KeySlots[1].bytes = {0x44, 0x55, 0x66, 0xFF};
        twoKeys->Record.KeyCounter = 2;
        const QByteArray newer = WriteEncodingFor(ChipKind::C24C16, TDeviceType::T150).layout->encode(*twoKeys);
        read(*anna, newer, 10);
        QVERIFY(anna->Journal(journalRow("write", newer, 9)).ok());

        ArchiveSession session;
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QWidget* view = ShowSites(dialog);
        auto* list = In<QTableWidget>(view, "SiteList");
        QCOMPARE(list->rowCount(), 2);
        auto* search = In<QLineEdit>(view, "SiteSearch");
        search->setFocus();
        Type(search, "ЛЕСН");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(RowOf(list, 0).mid(0, 4),
                 QStringList({"ул. Лесная, 12", "2", TypeText(TDeviceType::T150), "PKU by the door"}));
        QVERIFY(!RowOf(list, 0)[4].isEmpty()); // when it was last seen
        search->clear();
        QTest::keyClicks(search, "shk");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(RowOf(list, 0)[0], QString("Pushkina 10"));
        search->clear();
        Type(search, "лесная");

        ClickCell(list, 0, 0);
        auto* history = In<QTableWidget>(view, "SiteHistory");
        QCOMPARE(history->rowCount(), 3);
        const QString login = SystemLogin();
        QCOMPARE(RowOf(history, 0).mid(1),
                 QStringList({"write", "done", "24C16", "Anna Sidorova (" + login + ")", "2"}));
        QCOMPARE(RowOf(history, 1).mid(1),
                 QStringList({"read", "done", "24C16", "Anna Sidorova (" + login + ")", "2"}));
        QCOMPARE(RowOf(history, 2).mid(1), QStringList({"read", "done", "24C16", "Иван Петров (" + login + ")", "1"}));

        In<QPushButton>(view, "SiteOpenNewest")->click();
        QVERIFY(session.PageShown("TabSheet1"));
        QCOMPARE(session.Find<StringGrid>("SGrid1")->Cell(2, 1), QString("3C 2B 1A"));
        QCOMPARE(session.form->Store().Record.KeySlots[1].bytes, twoKeys->Record.KeySlots[1].bytes);
    }

    // Details revised apart on two laptops: the site is marked, both versions are shown with who
    // made them, and keeping one is a revision following both, which ends the conflict.
    void aSiteRevisedInTwoPlacesShowsBothVersionsAndKeepingOneEndsIt()
    {
        ArchiveFolder folder;
        SiteStore sites(folder.reader);
        const auto first = sites.Add({"Sadovaya 3", "", "", ""});
        QVERIFY(first);
        {
            auto db = folder.reader.Connection();
            QSqlQuery query(*db);
            // Made on laptops whose clocks are ahead of this one's.
            int secondsAhead = 60;
            for (const auto& [address, technician] :
                 {std::pair{"Sadovaya 3, gate", "Oleg"}, std::pair{"Sadovaya 3, yard", "Nina"}})
                QVERIFY(query.exec(
                    QString("INSERT INTO site_revisions (uuid, site_uuid, parent_uuid, address, entrance, type, note, "
                            "time, login, technician, machine) VALUES ('%1', '%2', '%3', '%4', '', '', '', '%5', "
                            "'tech', '%6', 'm')")
                        .arg(NewArchiveUuid(), first->site, first->uuid, QLatin1String(address),
                             ArchiveTimeText(QDateTime::currentDateTimeUtc().addSecs(secondsAhead++)),
                             QLatin1String(technician))));
        }
        ArchiveSession session;
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QWidget* view = ShowSites(dialog);
        auto* list = In<QTableWidget>(view, "SiteList");
        QCOMPARE(RowOf(list, 0).mid(0, 4), QStringList({"Sadovaya 3, yard", "", "", "(changed in two places)"}));
        ClickCell(list, 0, 0);
        auto* versions = In<QListWidget>(view, "SiteVersions");
        QVERIFY(versions->isVisibleTo(dialog));
        QCOMPARE(versions->count(), 2);
        QVERIFY2(versions->item(0)->text().startsWith("Sadovaya 3, yard — Nina (login tech), "),
                 qPrintable(versions->item(0)->text()));
        QVERIFY(versions->item(1)->text().startsWith("Sadovaya 3, gate — Oleg (login tech), "));
        versions->setCurrentRow(1);
        In<QPushButton>(view, "SiteVersionsKeep")->click();
        QVERIFY(!versions->isVisibleTo(dialog));
        QCOMPARE(RowOf(list, 0).mid(0, 4), QStringList({"Sadovaya 3, gate", "", "", ""}));
        const auto history = sites.History(first->site);
        QCOMPARE(history->heads.size(), 1);
        QCOMPARE(history->heads[0].details.address, QString("Sadovaya 3, gate"));
        QCOMPARE(history->heads[0].parents.size(), 2);

        // Renamed in the view: another revision, the one shown.
        auto* address = In<QLineEdit>(view, "SiteAddress");
        address->selectAll();
        QTest::keyClicks(address, "Sadovaya 3k1");
        In<QPushButton>(view, "SiteSaveDetails")->click();
        QCOMPARE(sites.Newest(first->site)->details.address, QString("Sadovaya 3k1"));
        QCOMPARE(sites.History(first->site)->revisions.size(), 5);
        QCOMPARE(RowOf(list, 0)[0], QString("Sadovaya 3k1"));
    }

    // A long archive opens with its newest entries and shows older ones as the list is scrolled
    // down to them; a search finds an entry the list has not reached yet.
    void aLongArchiveIsShownAsItIsScrolledAndSearchedWhole()
    {
        ArchiveFolder folder;
        constexpr int Entries = 450;
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-Entries);
        for (int day = 0; day < Entries; ++day) {
            ArchiveEntry entry;
            entry.time = start.addDays(day);
            entry.chip = "24C16";
            entry.source = ArchiveSource::Read;
            entry.note = day == 0 ? QString("Берёзовая 1, the oldest") : QString("Лесная %1").arg(day);
            QVERIFY(folder.reader.Add(entry, Pattern(64, day)).ok());
        }
        ArchiveSession session;
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* table = In<QTableView>(dialog, "ArchiveEntries");
        QVERIFY(table->model()->rowCount() < Entries);
        QCOMPARE(Column(dialog, 0, 4), QString("Лесная %1").arg(Entries - 1));
        QCOMPARE(In<QLabel>(dialog, "ArchiveStatus")->text(),
                 QString("Entries shown: %1; more below as you scroll").arg(table->model()->rowCount()));

        table->setFocus();
        for (int press = 0; press < 10 && table->model()->rowCount() < Entries; ++press)
            QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(table->model()->rowCount(), Entries);
        QCOMPARE(Column(dialog, Entries - 1, 4), QString("Берёзовая 1, the oldest"));
        QCOMPARE(Column(dialog, Entries - 2, 4), QString("Лесная 1"));
        QCOMPARE(In<QLabel>(dialog, "ArchiveStatus")->text(), QString("Entries: %1").arg(Entries));

        In<QLineEdit>(dialog, "ArchiveNoteFilter")->clear();
        In<QLineEdit>(dialog, "ArchiveNoteFilter")->setText("берёзовая");
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(Column(dialog, 0, 4), QString("Берёзовая 1, the oldest"));
    }

    // A note typed and not saved is not lost to a click on another entry or to closing the window:
    // the user is asked, and Yes saves it. A note keeps its whole length.
    void aTypedNoteIsSavedOrAskedAboutAndKeepsItsLength()
    {
        ArchiveFolder folder;
        for (int minutesAgo : {20, 10}) {
            ArchiveEntry entry;
            entry.time = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            entry.chip = "24C16";
            entry.source = ArchiveSource::Read;
            QVERIFY(folder.reader.Add(entry, Pattern(2048, minutesAgo)).ok());
        }
        ArchiveSession session;
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* table = In<QTableView>(dialog, "ArchiveEntries");
        const auto clickRow = [table](int row) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(row, 1)).center());
        };
        auto* note = In<QPlainTextEdit>(dialog, "ArchiveNoteText");
        const qint64 newest = folder.entries()[0].id;

        clickRow(0);
        note->setFocus();
        QTest::keyClicks(note, "Lesnaya 5, entrance 2");
        session.prompts.answer(PromptAnswer::Yes);
        clickRow(1);
        QVERIFY(session.prompts.allAnswersUsed());
        QCOMPARE(session.prompts.texts().last(),
                 QString("The note of entry %1 was changed and not saved. Save it?").arg(newest));
        QCOMPARE(folder.entries()[0].note, QString("Lesnaya 5, entrance 2"));
        QCOMPARE(Column(dialog, 0, 4), QString("Lesnaya 5, entrance 2"));
        QVERIFY(table->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(note->toPlainText(), QString());

        // No drops what was typed.
        note->setFocus();
        QTest::keyClicks(note, "draft");
        session.prompts.answer(PromptAnswer::No);
        clickRow(0);
        QCOMPARE(folder.entries()[1].note, QString());
        QCOMPARE(note->toPlainText(), QString("Lesnaya 5, entrance 2"));

        // Pasted, a note longer than a line edit takes is kept whole; Escape asks before closing.
        const QString longNote = QString("подъезд 2, ").repeated(4000);
        QApplication::clipboard()->setText(longNote);
        note->setFocus();
        QTest::keyClick(note, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(note->toPlainText().size(), longNote.size());
        session.prompts.answer(PromptAnswer::Yes);
        QTest::keyClick(note, Qt::Key_Escape);
        QVERIFY(session.prompts.allAnswersUsed());
        QCOMPARE(folder.entries()[0].note, longNote);
    }

    // The archive and the find windows are worked by keys alone: every button and labelled box
    // has its own underlined letter in both languages, Enter opens an entry or goes to a place
    // found, Escape closes.
    void theArchiveAndFindWindowsAreWorkedByTheKeyboardAlone_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Russian") << 0;
        QTest::newRow("English") << 1;
    }
    void theArchiveAndFindWindowsAreWorkedByTheKeyboardAlone()
    {
        QFETCH(int, language);
        ArchiveFolder folder;
        for (const auto& [note, minutesAgo] : {std::pair{"Lesnaya 5", 20}, std::pair{"Sadovaya 1", 10}}) {
            ArchiveEntry entry;
            entry.time = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            entry.chip = "24C16";
            entry.type = TypeText(TDeviceType::T150);
            entry.source = ArchiveSource::Read;
            entry.note = note;
            QVERIFY(folder.reader.Add(entry, ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C})).ok());
        }
        ArchiveSession session;
        session.PickLanguage(language);
        ArchiveDialog* dialog = session.OpenArchive();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        const QStringList letters = MnemonicsOf(dialog);
        QVERIFY2(!letters.contains(QString()) && QSet<QString>(letters.begin(), letters.end()).size() == letters.size(),
                 qPrintable(letters.join(' ')));

        PressMnemonic(In<QLabel>(dialog, "ArchiveNoteFilterLabel")->text());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("ArchiveNoteFilter"));
        QTest::keyClicks(QApplication::focusWidget(), "lesn");
        auto* entries = In<QTableView>(dialog, "ArchiveEntries");
        QCOMPARE(entries->model()->rowCount(), 1);
        entries->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entries, Qt::Key_Return); // the entry under the keyboard's cursor
        QVERIFY(session.PageShown("TabSheet1"));
        QCOMPARE(session.Find<StringGrid>("SGrid1")->Cell(2, 1), QString("3C 2B 1A"));

        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        session.prompts.answer(PromptAnswer::No);
        PressMnemonic(In<QPushButton>(dialog, "ArchiveDelete")->text());
        QTRY_COMPARE(session.prompts.messages().size(), 1); // the question before deleting
        QCOMPARE(folder.entries().size(), 2);
        QPointer<ArchiveDialog> archive = dialog;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!archive || !archive->isVisible());

        // Find key: typed, Enter goes to the place on the page.
        session.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
        session.Trigger("AFindKey");
        auto* find = session.Find<QDialog>("FindKeyDialog");
        QVERIFY(QTest::qWaitForWindowActive(find));
        const QStringList findLetters = MnemonicsOf(find);
        QVERIFY2(!findLetters.contains(QString()) &&
                     QSet<QString>(findLetters.begin(), findLetters.end()).size() == findLetters.size(),
                 qPrintable(findLetters.join(' ')));
        auto* grid = session.Find<StringGrid>("SGrid1");
        grid->SelectCell(5, 40);
        auto* keyBox = In<QLineEdit>(find, "FindKeyBox");
        QTest::keyClicks(keyBox, "3C2B1A");
        QTest::keyClick(keyBox, Qt::Key_Return);
        QVERIFY(!find->isVisible());
        QVERIFY(grid->Col() == 2 && grid->Row() == 1);
    }

    void aDumpFromProgrammerModeGoesBackIntoItsChipThroughTheBackup()
    {
        ArchiveFolder folder;
        const QByteArray dump = Pattern(32768, 3);
        ArchiveEntry entry;
        entry.chip = "24C256";
        entry.source = ArchiveSource::ProgrammerMode;
        QVERIFY(folder.reader.Add(entry, dump).ok());
        ArchiveSession session;
        const QByteArray onChip = Pattern(32768, 4);
        session.Chip("24C256") = onChip;
        ArchiveDialog* dialog = session.OpenArchive();
        SelectRows(dialog, {0});
        session.prompts.answer(PromptAnswer::Ok).answer(PromptAnswer::Yes);
        In<QPushButton>(dialog, "ArchiveRestore")->click();
        QVERIFY(session.prompts.allAnswersUsed());
        QVERIFY2(session.prompts.texts().last().startsWith("The write will change bytes on the chip 24C256: "),
                 qPrintable(session.prompts.texts().last()));
        QCOMPARE(session.Chip("24C256"), dump);
        const QList<ArchiveEntry> entries = folder.entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].source, ArchiveSource::BeforeWrite);
        QCOMPARE(folder.reader.Image(entries[0].sha256), std::optional<QByteArray>(onChip));
        QCOMPARE(In<QTableView>(dialog, "ArchiveEntries")->model()->rowCount(), 2);
    }

    void aComparisonListsTheDifferencesAndARowSelectsTheCell()
    {
        ArchiveFolder folder;
        const auto add = [&](std::array<std::uint8_t, 3> key, int minutesAgo) {
            ArchiveEntry entry;
            entry.time = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
            entry.chip = "24C16";
            entry.type = TypeText(TDeviceType::T150);
            entry.source = ArchiveSource::BeforeWrite;
            QVERIFY(folder.reader.Add(entry, ChipImage(ChipKind::C24C16, TDeviceType::T150, key)).ok());
        };
        add({0x1A, 0x2B, 0x3C}, 20);
        add({0x11, 0x22, 0x33}, 10);
        ArchiveSession session;
        ArchiveDialog* dialog = session.OpenArchive();
        auto* differences = In<QListWidget>(dialog, "ArchiveDifferences");

        SelectRows(dialog, {0, 1});
        In<QPushButton>(dialog, "ArchiveCompare")->click();
        QCOMPARE(differences->count(), 1);
        QVERIFY2(differences->item(0)->text().contains("3C 2B 1A") && differences->item(0)->text().contains("33 22 11"),
                 qPrintable(differences->item(0)->text()));

        // Against the document: the older entry opened, then its key changed on the page.
        SelectRows(dialog, {1});
        In<QPushButton>(dialog, "ArchiveOpen")->click();
        In<QPushButton>(dialog, "ArchiveCompareDocument")->click();
        QCOMPARE(differences->item(0)->text(), QString("No differences"));
        session.Record().KeySlots[0].bytes = {0x44, 0x55, 0x66, 0xFF};
        In<QPushButton>(dialog, "ArchiveCompareDocument")->click();
        QCOMPARE(differences->count(), 1);
        auto* grid = session.Find<StringGrid>("SGrid1");
        grid->SelectCell(5, 40);
        emit differences->itemActivated(differences->item(0));
        QVERIFY(grid->Col() == 2 && grid->Row() == 1);
    }

    // File > Compare with a file: a data file or a chip dump of the building's older state is listed
    // in the page's terms, a row selects its cell, and the document stays as it is.
    void comparingWithADataFileOrADumpListsTheChangesAndSelectsTheCell()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        session.Open(session.WriteDataFile("building.kvr", TDeviceType::T150, 0x77));
        const QString olderFile = session.WriteDataFile("older.kvr", TDeviceType::T150, 0x55);
        auto older = std::make_unique<IntercomStore>(session.form->Store());
        older->Record.KeySlots[0].bytes = {0x55, 0x22, 0x33, 0xFF};
        const QString olderDump = session.File("older.bin");
        WriteAll(olderDump, DumpLayoutFor(TDeviceType::T150)->encode(*older));
        const QByteArray document = DataFileBytes(session.form->Store().Record);

        for (const auto& [path, filter] : {std::pair{olderFile, 1}, std::pair{olderDump, 2}}) {
            session.prompts.choose(FileDialogChoice{path, filter});
            session.Trigger("ACompareWith");
            auto* window = session.form->findChild<QDialog*>(QStringLiteral("ComparisonWindow"));
            QVERIFY(window && window->isVisible());
            QVERIFY(In<QLabel>(window, "ComparisonHeading")->text().contains(path));
            QCOMPARE(DataFileBytes(session.form->Store().Record), document);
            auto* list = In<QListWidget>(window, "ComparisonDifferences");
            QCOMPARE(list->count(), 1);
            QVERIFY2(list->item(0)->text().contains("33 22 55") && list->item(0)->text().contains("33 22 77"),
                     qPrintable(list->item(0)->text()));
            session.Find<StringGrid>("SGrid1")->SelectCell(5, 5);
            emit list->itemActivated(list->item(0));
            QCOMPARE(session.Find<StringGrid>("SGrid1")->Row(), 1);
            QCOMPARE(session.Find<StringGrid>("SGrid1")->Col(), 2);
        }
    }

    // File > Compare with the chip: the chip is read and kept in the archive, its differences from
    // the document listed; the document is not replaced.
    void comparingWithTheChipKeepsItInTheArchiveAndLeavesTheDocument()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        session.Chip("24C16") = ChipImage(ChipKind::C24C16, TDeviceType::T150, {0x1A, 0x2B, 0x3C});
        session.Open(session.WriteDataFile("building.kvr", TDeviceType::T150, 0x77));
        auto* menu = session.Find<QMenu>("MCompareChip");
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1);      // the T150 keeps its data on a 24C16 only
        session.prompts.answer(PromptAnswer::Ok); // the chip is in the socket
        menu->actions().first()->trigger();
        QVERIFY(session.prompts.allAnswersUsed());
        auto* list = In<QListWidget>(session.form->findChild<QDialog*>(QStringLiteral("ComparisonWindow")),
                                     "ComparisonDifferences");
        QVERIFY(!list->findItems(QStringLiteral("3C 2B 1A"), Qt::MatchContains).isEmpty());
        QVERIFY(!list->findItems(QStringLiteral("33 22 77"), Qt::MatchContains).isEmpty());
        QTRY_COMPARE(folder.entries().size(), 1);
        const QList<ArchiveEntry> kept = folder.entries();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].source, ArchiveSource::Read);
        QVERIFY(!session.Modified());
        QCOMPARE(session.form->Store().Record.KeySlots[0].bytes[0], 0x77);
    }

    // The question of a read's site is answered from the keyboard: Enter names the proposal, the
    // arrows pick another, typing searches the sites by address and completes one, an address no
    // site has makes a new site, and Escape skips.
    void theSiteQuestionIsAnsweredFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("newAddress");
        QTest::newRow("Enter") << "" << 0 << false << "lesnaya"
                               << "";
        QTest::newRow("the next site") << "" << 1 << false << "pushkina"
                                       << "";
        QTest::newRow("found by address") << "pushk" << 0 << false << "pushkina"
                                          << "";
        QTest::newRow("a new address") << "Sadovaya 3" << 0 << false << ""
                                       << "Sadovaya 3";
        QTest::newRow("Escape") << "" << 0 << true << ""
                                << "";
    }
    void theSiteQuestionIsAnsweredFromTheKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(bool, escape);
        QFETCH(QString, site);
        QFETCH(QString, newAddress);
        const SiteRevision lesnaya{"lesnaya", "r1", {}, {"Lesnaya 12", "2", {}, {}}};
        const SiteRevision pushkina{"pushkina", "r2", {}, {"Pushkina 10", {}, {}, {}}};
        SiteMatch match{lesnaya, 1};
        match.sameBytes = true;
        match.entry = 3;
        const SiteProposal proposal{{match}, std::nullopt, {lesnaya, pushkina}};
        QTimer::singleShot(0, [&] {
            QWidget* focus = QApplication::activeModalWidget()->focusWidget();
            QTest::keyClicks(focus, typed);
            for (int i = 0; i < downs; ++i) QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, escape ? Qt::Key_Escape : Qt::Key_Return);
        });
        const SiteAnswer answer = SiteQuestion(nullptr).ask(proposal, Language::English);
        QCOMPARE(answer.site, site);
        QCOMPARE(answer.newAddress, newAddress);
    }

    // After a read the technician is asked which site the chip is of, the site its content is of
    // first: a chip read again after a key was added is still its building's. The answer names
    // the site of the read's entry and of the document; a new address makes a site.
    void aReadProposesTheSiteItsContentIsOfAndTheAnswerNamesIt()
    {
        ArchiveFolder folder;
        ArchiveSession session;
        session.form->SelectTypeSilently(TDeviceType::PKU630);
        const auto read = [&](const QByteArray& content) {
            session.Chip("24C64") = content;
            if (session.Modified()) session.prompts.answer(PromptAnswer::No); // the read before is not saved
            session.prompts.answer(PromptAnswer::Ok);                         // the chip is in the socket
            session.form->RunChipItem(ChipItemOf(ChipItemId::Read24C64));
            QVERIFY(session.PageShown("TabSheet4"));
        };
        // Nothing is asked while the archive holds no site: the status line says so.
        read(ChipImage(ChipKind::C24C64, TDeviceType::PKU630, {0x01, 0x02, 0x03}));
        QTRY_COMPARE(session.StatusLine(), QString("Chip 24C64 read; the archive holds no sites yet to propose"));
        QVERIFY(session.sitePrompt.asked.isEmpty());

        SiteStore sites(folder.reader);
        const QString type = TypeText(TDeviceType::PKU630);
        const auto lesnaya = sites.Add({"Lesnaya 12", "2", type, {}});
        const auto pushkina = sites.Add({"Pushkina 10", {}, type, {}});
        QVERIFY(lesnaya && pushkina);
        QVERIFY(NameEntrySite(folder.reader, folder.entries()[0].uuid, lesnaya->site));

        auto twoKeys = RecordWithKey(TDeviceType::PKU630, {0x01, 0x02, 0x03});
        twoKeys->Record.KeySlots[1].bytes = {0x04, 0x05, 0x06, 0xFF};
        twoKeys->Record.KeyCounter = 2;
        const Layout& layout = *WriteEncodingFor(ChipKind::C24C64, TDeviceType::PKU630).layout;
        session.sitePrompt.confirm();
        read(layout.encode(*twoKeys).leftJustified(ChipSize(ChipKind::C24C64), '\xFF'));
        QTRY_COMPARE(session.form->DocumentSite(), lesnaya->site);
        const SiteProposal& proposed = session.sitePrompt.asked.constFirst();
        QCOMPARE(proposed.proposed()->site, lesnaya->site);
        QVERIFY2(MatchReason(proposed.matches.constFirst(), Language::English).endsWith(", and 1 more (entry 1)"),
                 qPrintable(MatchReason(proposed.matches.constFirst(), Language::English)));
        QCOMPARE(proposed.sites.size(), 2);
        QCOMPARE(folder.entries()[0].site, lesnaya->site);
        QCOMPARE(session.StatusLine(), QString("The chip 24C64 read is of Lesnaya 12, entrance 2"));

        // A chip of no site: the document's site is proposed; a new address makes a site of the
        // read's type, and names it.
        session.sitePrompt.answer({{}, "Sadovaya 3"});
        read(ChipImage(ChipKind::C24C64, TDeviceType::PKU630, {0x07, 0x08, 0x09}));
        QTRY_VERIFY(session.form->DocumentSite() != lesnaya->site && !session.form->DocumentSite().isEmpty());
        QVERIFY(session.sitePrompt.asked[1].matches.isEmpty());
        QCOMPARE(session.sitePrompt.asked[1].proposed()->site, lesnaya->site);
        const auto sadovaya = sites.Newest(session.form->DocumentSite());
        QVERIFY(sadovaya);
        QCOMPARE(sadovaya->details.address, QString("Sadovaya 3"));
        QCOMPARE(sadovaya->details.type, type);
        QCOMPARE(folder.entries()[0].site, sadovaya->site);

        // Skipped: the entry names no site, and the new document is of none.
        session.sitePrompt.answer({});
        read(ChipImage(ChipKind::C24C64, TDeviceType::PKU630, {0x0A, 0x0B, 0x0C}));
        QTRY_COMPARE(session.sitePrompt.asked.size(), 3);
        QCOMPARE(folder.entries().size(), 4);
        QCOMPARE(folder.entries()[0].site, QString());
        QCOMPARE(session.form->DocumentSite(), QString());
        QVERIFY(session.sitePrompt.allAnswersUsed() && session.prompts.allAnswersUsed());
    }
};

QTEST_MAIN(ArchiveWindowTest)
#include "tst_archivewindow.moc"
