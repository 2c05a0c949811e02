/*
 * Compares the open document with a data file, a chip dump file or a chip read, and shows the
 * differences in one comparison window. Each path builds a second IntercomStore copied from the
 * document, overwrites what the source holds, and passes it with the document to
 * CompareInPageTerms. A failed read, a short file or rejected data become a Comparison that holds
 * only a refusal text. Show creates the window on first use as a child of the main window and
 * reuses it on every later comparison.
 */
#include "app/CompareCommands.h"

#include "app/ChipCommands.h"
#include "app/DifferenceList.h"
#include "views/PageControl.h"
#include "app/DocumentCommands.h"
#include "session/Session.h"
#include "codecs/CodecTables.h"
#include "codecs/ImageFiles.h"
#include "model/DataFile.h"
#include "model/FileIO.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

constexpr Bilingual WindowTitle{"Сравнение с документом", "Comparison with the document"};
constexpr Bilingual DialogTitle{"Сравнить с файлом", "Compare with a file"};
constexpr Bilingual Filters{"файл данных(*.kvr)|*.kvr|бинарный файл(*.bin)|*.bin",
                            "data file(*.kvr)|*.kvr|binary file(*.bin)|*.bin"};
constexpr Bilingual FileHeading{"Отличия документа от файла %1:", "How the document differs from the file %1:"};
constexpr Bilingual ChipHeading{"Отличия документа от микросхемы %1:", "How the document differs from the chip %1:"};
constexpr Bilingual TooShort{"Файл %1 слишком короткий для файла данных.", "The file %1 is too short for a data file."};
constexpr Bilingual Damaged{"Данные повреждены и не сравниваются.", "The data are damaged and not compared."};
// Filter index of the dialog's binary file choice; a file picked with it is read as a chip dump
// image, and any other index as a data file.
constexpr int DumpFilter = 2;

} // namespace

// The labels and the list are children of the dialog, so it owns them. A row naming a place the
// page does not show reports it in the status label.
ComparisonWindow::ComparisonWindow(PageControl& pages, QWidget* parent)
        : QDialog(parent), heading_(new QLabel(this)), differences_(new DifferenceList(pages, this)),
          status_(new QLabel(this))
{
    setObjectName(QStringLiteral("ComparisonWindow"));
    heading_->setObjectName(QStringLiteral("ComparisonHeading"));
    heading_->setWordWrap(true);
    differences_->setObjectName(QStringLiteral("ComparisonDifferences"));
    status_->setObjectName(QStringLiteral("ComparisonStatus"));
    connect(differences_, &DifferenceList::NotShown, status_, &QLabel::setText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(differences_, 1);
    layout->addWidget(status_);
    resize(560, 380);
}

void ComparisonWindow::Show(const QString& heading, const Comparison& comparison, Language language)
{
    setWindowTitle(WindowTitle.in(language));
    heading_->setText(heading);
    // The window is reused, so a status left by the previous comparison is cleared before the new
    // rows appear.
    status_->clear();
    differences_->Show(comparison, language);
    show();
    // Raised and activated as well as shown, because a window already open from an earlier
    // comparison would otherwise stay behind the main window.
    raise();
    activateWindow();
    // Up and Down go through the differences at once, Enter selects one on the page, Escape closes.
    differences_->setFocus();
}

CompareCommands::CompareCommands(Session& session, DocumentCommands& documents, ChipCommands& chips, PageControl& pages,
                                 QWidget& window)
        : session_(session), documents_(documents), chips_(chips), pages_(pages), window_(window)
{
}

// The rows give the other data first and the document second. Any decode outcome but Rejected is
// compared.
Comparison CompareCommands::CompareImage(const QByteArray& image, const Layout& layout, bool ds1995) const
{
    const Language language = session_.CurrentLanguage();
    const IntercomStore& document = session_.Store();
    auto other = std::make_unique<IntercomStore>(document);
    if (layout.decode(AsImage(image), *other, {session_.Prompter(), language}) == DecodeOutcome::Rejected)
        return {{}, Damaged.in(language)};
    return CompareInPageTerms(*other, document, *session_.CurrentType(), ds1995, language);
}

void CompareCommands::CompareWithFile()
{
    const std::optional<TDeviceType> type = session_.CurrentType();
    if (!type || pages_.isHidden()) return; // no document to compare with; the command is off
    const Language language = session_.CurrentLanguage();
    // The dialog starts on filter 1 in the last folder of the recent files, and the file must
    // exist.
    FileDialogRequest request{
        DialogTitle.in(language),        Filters.in(language), QStringLiteral("kvr"), QString(), 1, true,
        documents_.Recent().LastFolder()};
    const std::optional<FileDialogChoice> chosen = session_.Prompter().openFile(request);
    if (!chosen) return;
    const QString heading = FileHeading.in(language).arg(chosen->path);
    // A read error becomes the refusal text. The small iButton flag comes from the session here,
    // while a chip comparison takes it from the chip's kind.
    if (chosen->filterIndex == DumpFilter) {
        QString error;
        const std::optional<QByteArray> image = ReadImageBytes(chosen->path, language, error);
        Show(heading,
             image ? CompareImage(*image, *DumpLayoutFor(type), session_.SmallIButton()) : Comparison{{}, error});
        return;
    }
    // The read is bounded by ExtendedFileSize; a file of exactly that size is taken as the whole
    // store, extension slots included.
    const InputBytes input = ReadInputFile(chosen->path, ExtendedFileSize);
    if (!input.ok()) return Show(heading, {{}, input.result.message(language)});
    // What a data file does not hold (the extension key slots) is taken from the document.
    auto other = std::make_unique<IntercomStore>(session_.Store());
    // A file of any other size loads only the Record. TooShort refuses the comparison, and every
    // other load result is compared.
    if (input.bytes.size() == ExtendedFileSize)
        std::memcpy(static_cast<void*>(other.get()), input.bytes.constData(), sizeof(IntercomStore));
    else if (LoadDataFileBytes(other->Record, input.bytes) == LoadResult::TooShort)
        return Show(heading, {{}, TooShort.in(language).arg(chosen->path)});
    Show(heading, CompareInPageTerms(*other, session_.Store(), *type, session_.SmallIButton(), language));
}

// A chip is offered only if it is a read item with a kind and its read decoding for the current
// type needs no conversion afterwards.
std::vector<const ChipItem*> CompareCommands::ComparableChips() const
{
    std::vector<const ChipItem*> items;
    const std::optional<TDeviceType> type = session_.CurrentType();
    for (const ChipItem& item : ChipItems()) {
        if (item.direction != ChipDirection::Read || !item.kind) continue;
        // A chip whose data are converted on reading holds another type's record.
        const std::optional<ReadDecoding> decoding = ReadDecodingFor(*item.kind, type);
        if (decoding && !decoding->thenConvertTo) items.push_back(&item);
    }
    return items;
}

void CompareCommands::FollowChipMenu(QMenu& menu)
{
    // The menu is rebuilt on each aboutToShow, so it follows the current type and whether the
    // pages are shown. With the menu as context, the connection ends when the menu is destroyed.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [this, &menu] { FillChipMenu(menu); });
}

void CompareCommands::FillChipMenu(QMenu& menu)
{
    // clear removes the actions of the previous opening before the current chips are added.
    menu.clear();
    if (pages_.isHidden()) return;
    for (const ChipItem* item : ComparableChips()) {
        QAction* chip = menu.addAction(QString::fromLatin1(item->chip));
        chip->setObjectName(QStringLiteral("CompareChip_") + QLatin1String(item->chip));
        // Each action keeps a pointer to its item in ChipItems() and compares with that chip when
        // triggered.
        QObject::connect(chip, &QAction::triggered, &menu, [this, item] { CompareWithChip(*item); });
    }
}

void CompareCommands::CompareWithChip(const ChipItem& item)
{
    const std::optional<TDeviceType> type = session_.CurrentType();
    // The decoding is looked up again at trigger time because the type may have changed since the
    // menu was filled. Without it, or with the pages hidden, nothing happens.
    const std::optional<ReadDecoding> decoding = item.kind ? ReadDecodingFor(*item.kind, type) : std::nullopt;
    if (!decoding || pages_.isHidden()) return;
    const std::optional<QByteArray> image = chips_.ReadForComparison(item);
    // If the chip read gives no image, nothing is shown.
    if (!image) return;
    const Language language = session_.CurrentLanguage();
    Show(ChipHeading.in(language).arg(QString::fromLatin1(item.chip)),
         CompareImage(*image, *decoding->layout, HoldsSmallIButtonVariant(*item.kind)));
}

void CompareCommands::Show(const QString& heading, const Comparison& comparison)
{
    // The window is created only once; its parent, the main window, owns and deletes it.
    if (!shown_) shown_ = new ComparisonWindow(pages_, &window_);
    shown_->Show(heading, comparison, session_.CurrentLanguage());
}
