// Writes a picture of every page of the main window, each filled with a sample record, into the
// folder given as the first argument: page-<type>.png, and for the apartment page a Russian one
// too; archive.png, the archive window comparing two backups of one building; sites.png, its Sites
// view with that building's history; write-preview.png and site-guard.png, the questions before a
// write. Run it under a real X server (docs/make-screenshots runs it under Xvfb).

#include "tools/StandaloneWindow.h"
#include "app/ArchiveDialog.h"
#include "app/QtPrompts.h"
#include "app/WritePreviewQuestion.h"
#include "archive/SiteGuard.h"
#include "archive/SiteStore.h"
#include "documents/WritePreview.h"
#include "codecs/CodecTables.h"
#include "model/NewDocument.h"
#include "model/TypeName.h"
#include "programmer/Chips.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QMessageBox>
#include <QThread>

#include <cstdio>

namespace {


// A few keys, codes and settings, as a chip read from a building would bring them.
void FillSample(IntercomStore& store)
{
    // Fills every third key slot, 0 to 39, which is 14 slots. Slot 9 gets bytes 0x33, 0xA9, 0x3C,
    // 0xFF because 9 % 7 + 1 is 2. The other slots stay as they were.
    TIntercomData& record = store.Record;
    for (std::size_t slot = 0; slot < 40; slot += 3)
        record.KeySlots[slot].bytes = {std::uint8_t(0x11 * (slot % 7 + 1)), std::uint8_t(0xA0 + slot), 0x3C, 0xFF};
    // The codes repeat every five. Code 4 is 0x1357 + 0x4444 = 0x579B, and code 5 starts again at
    // 0x1357.
    for (std::size_t code = 0; code < 12; ++code)
        record.Codes[code] = static_cast<std::uint16_t>(0x1357 + 0x1111 * (code % 5));
    record.HeaderKeySlots[0].bytes = {0x01, 0x9E, 0x4D, 0xFF};
    record.MasterKey.bytes = {0x7A, 0x21, 0x0B, 0xFF};
    record.ServicePassword = 0x1234;
    record.SystemPassword = 0x5678;
    record.GeneralCode = 0x2468;
    record.ConfigByte = 0x9A;
    // Fills extension slots 0, 4, …, 28, which is eight slots, each carrying its own index as the
    // second byte.
    for (std::size_t slot = 0; slot < 30; slot += 4)
        store.ExtensionKeySlots[slot].bytes = {0x44, std::uint8_t(slot), 0x12, 0xFF};
}

// Lets the window lay itself out and paint before its picture is taken.
void Settle()
{
    // Ten rounds of handling events with a 20 ms pause after each, about 200 ms in all, give
    // queued layout and paint events time to run before the grab.
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// Makes a new document of the given type, then writes the sample into its store and sets the
// small-iButton choice before ShowDataSet, so the page is drawn with the sample and not with what
// the previous shot left. It prints each saved path to standard output.
void Shoot(TForm1& window, TDeviceType type, bool smallIButton, const QString& file)
{
    window.SelectTypeSilently(type);
    window.ANewExecute();
    FillSample(window.Store());
    window.SetSmallIButton(smallIButton);
    window.ShowDataSet();
    Settle();
    // The format comes from the .png suffix of the file name.
    window.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// Three buildings' sites; two backups of one building's chip among its reads and checks, and a
// read of another, in a throwaway archive. The window compares the two backups, then shows the
// first building's site with its history.
void ShootArchive(TForm1& window, const QString& archiveFile, const QString& sitesFile)
{
    // The temporary folder is removed when this function returns, so the archive file inside it
    // lasts only for these two pictures. The variable is set before any archive is opened.
    QTemporaryDir data;
    qputenv("KAVRO_ARCHIVE", data.filePath(QStringLiteral("archive.sqlite")).toUtf8());
    // Each technician's program names them in what it keeps.
    const auto archiveOf = [](const char* technician) {
        // The technician variable is set only while one archive is being constructed and unset
        // right after, so the next archive does not inherit it.
        qputenv("KAVRO_TECHNICIAN", technician);
        auto archive = std::make_unique<ChipArchive>(ArchiveLocationFromEnvironment());
        qunsetenv("KAVRO_TECHNICIAN");
        return archive;
    };
    const auto ivan = archiveOf("Иван Петров");
    const auto anna = archiveOf("Anna Sidorova");
    // The sites are kept through the first archive made.
    SiteStore sites(*ivan);
    const auto lesnaya = sites.Add({QStringLiteral("ул. Лесная, 5"), QStringLiteral("2"), TypeText(TDeviceType::T150),
                                    QStringLiteral("PKU-511 by the door")});
    const auto sadovaya =
        sites.Add({QStringLiteral("ул. Садовая, 12"), QString(), TypeText(TDeviceType::T150), QString()});
    sites.Add({QStringLiteral("Pushkina 10"), QStringLiteral("1"), TypeText(TDeviceType::PKU630),
               QStringLiteral("code panel on the left")});
    // If either building's site could not be added, archive.png and sites.png are not written. The
    // program still goes on to the remaining pictures.
    if (!lesnaya || !sadovaya) {
        std::fprintf(stderr, "kavro-screenshots: the sample archive could not be made\n");
        return;
    }
    // Builds a journal row dated minutesAgo minutes before now, carrying the SHA-256 of the image
    // it refers to.
    const auto journal = [&](const QString& operation, const QString& result, const QByteArray& image,
                             const QString& site, int minutesAgo) {
        JournalEntry row{0,
                         QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo),
                         operation,
                         QStringLiteral("24C16"),
                         TypeText(TDeviceType::T150),
                         result,
                         ChipArchive::Sha256(image)};
        row.site = site;
        return row;
    };
    // Each backup starts from a reset store with the sample, with the first byte of slot 0
    // replaced by firstKey. The image is encoded with the T150 layout and stored together with a
    // "read" journal row of the same time.
    const auto add = [&](ChipArchive& archive, std::uint8_t firstKey, int moreKeys, const QString& source,
                         const QString& note, const QString& site, int minutesAgo) {
        auto store = std::make_unique<IntercomStore>();
        ResetRecord(*store);
        FillSample(*store);
        store->Record.KeySlots[0].bytes[0] = firstKey;
        // Slots the sample leaves empty: keys added since.
        for (int key = 0; key < moreKeys; ++key)
            store->Record.KeySlots[std::size_t(1 + key / 2 * 3 + key % 2)].bytes = {std::uint8_t(0x20 + key), 0x6B,
                                                                                    0x01, 0xFF};
        const QByteArray image = DumpLayoutFor(TDeviceType::T150)->encode(*store);
        ArchiveEntry entry;
        entry.time = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        entry.chip = QStringLiteral("24C16");
        entry.type = TypeText(TDeviceType::T150);
        entry.source = source;
        entry.note = note;
        entry.file = QStringLiteral("/home/tech/lesnaya5.kvr");
        entry.site = site;
        archive.Add(entry, image, journal(QStringLiteral("read"), QStringLiteral("done"), image, site, minutesAgo));
        return image;
    };
    // 60 * 24 * 40 minutes puts this read of the first building 40 days back, in the second
    // technician's archive.
    add(*anna, 0x11, 0, ArchiveSource::Read, QStringLiteral("ул. Лесная, 5, подъезд 2"), lesnaya->site, 60 * 24 * 40);
    add(*ivan, 0x42, 0, ArchiveSource::Read, QStringLiteral("ул. Садовая, 12"), sadovaya->site, 60);
    // This backup, made 30 minutes ago with two added keys, is followed at 29 minutes by a write
    // and a matching check in the journal.
    const QByteArray backup = add(*ivan, 0x11, 2, ArchiveSource::BeforeWrite, QString(), lesnaya->site, 30);
    ivan->Journal(journal(QStringLiteral("write"), QStringLiteral("done"), backup, lesnaya->site, 29));
    ivan->Journal(journal(QStringLiteral("check"), ArchiveCheck::Matched, backup, lesnaya->site, 29));
    // This is the newest backup, 5 minutes ago, with first key 0x5A and five added keys in slots
    // 1, 2, 4, 5 and 7.
    add(*ivan, 0x5A, 5, ArchiveSource::BeforeWrite, QString(), lesnaya->site, 5);

    // Opens the archive window through its menu action, then finds it among the main window's
    // children.
    window.findChild<QAction*>(QStringLiteral("MFile_Archive"))->trigger();
    auto* dialog = window.findChild<ArchiveDialog*>();
    auto* table = dialog->findChild<QTableView*>(QStringLiteral("ArchiveEntries"));
    // Selects the first two table rows as whole rows before CompareEntries is called.
    for (int row : {0, 1})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog->CompareEntries();
    Settle();
    dialog->grab().save(archiveFile);
    std::printf("%s\n", qPrintable(archiveFile));

    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("ArchiveTabs"));
    tabs->setCurrentWidget(dialog->findChild<QWidget*>(QStringLiteral("SitesView")));
    auto* siteList = dialog->findChild<QTableWidget*>(QStringLiteral("SiteList"));
    // Picks the row whose first column is the first building's address, so its history is what the
    // Sites view shows.
    for (int row = 0; row < siteList->rowCount(); ++row)
        if (siteList->item(row, 0)->text() == lesnaya->details.address) siteList->selectRow(row);
    Settle();
    dialog->grab().save(sitesFile);
    std::printf("%s\n", qPrintable(sitesFile));
    dialog->close();
}

// Takes a picture of the message the question shows, as the desktop shows it, and answers No.
class PictureOfMessage : public FixedAnswerPrompts {
public:
    // Answers No to any question the base class handles without showing a message.
    explicit PictureOfMessage(QString file) : FixedAnswerPrompts(PromptAnswer::No), file_(std::move(file)) {}
    PromptAnswer message(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon) override
    {
        // Routes plain messages through detailedMessage with empty details, so either kind of
        // message ends up as a picture.
        return detailedMessage(text, QString(), caption, buttons, icon);
    }
    PromptAnswer detailedMessage(const QString& text, const QString& details, const QString& caption,
                                 PromptButtons buttons, PromptIcon icon) override
    {
        // The box has no parent and is deleted when the unique_ptr leaves scope. One round of
        // events after show() lets it paint before the grab. The answer is always No, so nothing
        // goes on past the question.
        const std::unique_ptr<QMessageBox> box = QtPrompts::MessageBox(text, details, caption, buttons, icon, nullptr);
        box->show();
        QApplication::processEvents();
        box->grab().save(file_);
        return PromptAnswer::No;
    }

private:
    QString file_;
};

// The question before a write: the chip holds the building's keys, the document is another
// building's, a little different.
void ShootWritePreview(const QString& file)
{
    // The chip starts as a new T150 document with the same keys as the sample, but its codes count
    // up from 0x1234 instead.
    auto chip = std::make_unique<IntercomStore>();
    ResetRecord(*chip);
    ApplyNewDocument(*chip, TDeviceType::T150);
    for (std::size_t slot = 0; slot < 40; slot += 3)
        chip->Record.KeySlots[slot].bytes = {std::uint8_t(0x11 * (slot % 7 + 1)), std::uint8_t(0xA0 + slot), 0x3C,
                                             0xFF};
    for (std::size_t code = 0; code < 12; ++code)
        chip->Record.Codes[code] = std::uint16_t(0x1234 + 0x1111 * (code % 5));
    // The document copies the chip and then differs in four places: slot 3 has a new key, slot 9
    // is cleared, code 2 is changed and bit 0x08 of the config byte is flipped.
    auto document = std::make_unique<IntercomStore>(*chip);
    document->Record.KeySlots[3].bytes = {0x5E, 0x07, 0x91, 0xFF};
    document->Record.KeySlots[9].clear();
    document->Record.Codes[2] = 0x4826;
    document->Record.ConfigByte ^= 0x08;
    const Layout& layout = *WriteEncodingFor(ChipKind::C24C16, TDeviceType::T150).layout;
    // The encoded image is cut to the 24C16's size. Any shortfall is padded with 0xFF bytes, so
    // the preview compares against a full chip.
    QByteArray onChip = layout.encode(*chip).left(ChipSize(ChipKind::C24C16));
    onChip += QByteArray(ChipSize(ChipKind::C24C16) - onChip.size(), '\xFF'); // the rest erased
    PictureOfMessage prompts(file);
    const WritePreview preview =
        PreviewWrite(onChip, layout, *document, TDeviceType::T150, {prompts, Language::English});
    // The question is shown through the picture-taking prompts, so asking it saves
    // write-preview.png.
    AskToWrite(prompts, preview, QStringLiteral("24C16"), TypeText(TDeviceType::T150), Language::English);
}

// The question before writing one building's document into another building's chip.
void ShootSiteGuard(const QString& file)
{
    // The chip's site and the document's site differ only in address and entrance, both with the
    // T150 type, which is the clash the question reports.
    SiteMatch chip;
    chip.site.details = {QStringLiteral("Lesnaya 12"), QStringLiteral("2"), TypeText(TDeviceType::T150), QString()};
    chip.seen = QDateTime(QDate(2026, 11, 3), QTime(10, 15));
    SiteClash clash{chip, {}};
    clash.document.details = {QStringLiteral("Pushkina 10"), QString(), TypeText(TDeviceType::T150), QString()};
    PictureOfMessage prompts(file);
    // The picture is saved while the question is being asked; only then is its path printed.
    AskToWriteToOtherSite(prompts, clash, Language::English);
    std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // With no folder given, the program prints its usage and exits with status 1 before any window
    // is shown.
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavro-screenshots FOLDER\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    StandaloneWindow standalone;
    TForm1& window = standalone.window;
    // A fixed window size keeps every page picture the same dimensions.
    window.resize(1280, 800);
    window.show();

    struct Shot {
        TDeviceType type;
        bool smallIButton;
        const char* name;
    };
    // The G300 page is shot twice, once with each small-iButton setting, under different file
    // names.
    for (const Shot& shot :
         {Shot{TDeviceType::T150, false, "t150"}, Shot{TDeviceType::PKU512T, false, "pku512t"},
          Shot{TDeviceType::LMR702, false, "lmr702"}, Shot{TDeviceType::LMR70x2680, false, "lmr70x-2680"},
          Shot{TDeviceType::PKU630XE, false, "pku630xe"}, Shot{TDeviceType::PKU618, false, "pku618"},
          Shot{TDeviceType::PKU630, false, "pku630"}, Shot{TDeviceType::G300, false, "g300-ds1996"},
          Shot{TDeviceType::G300, true, "g300-ds1995"}, Shot{TDeviceType::PKU512S, false, "pku512s"}})
        Shoot(window, shot.type, shot.smallIButton,
              folder.filePath(QStringLiteral("page-%1.png").arg(QLatin1String(shot.name))));
    window.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(0); // русский
    Shoot(window, TDeviceType::T150, false, folder.filePath(QStringLiteral("page-t150-ru.png")));
    // The language is set back to index 1 before the archive window is opened, so archive.png and
    // sites.png are taken in that language.
    window.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1); // english
    ShootArchive(window, folder.filePath(QStringLiteral("archive.png")), folder.filePath(QStringLiteral("sites.png")));
    ShootWritePreview(folder.filePath(QStringLiteral("write-preview.png")));
    ShootSiteGuard(folder.filePath(QStringLiteral("site-guard.png")));
    // Returns 0 even when the archive pictures were skipped.
    return 0;
}
