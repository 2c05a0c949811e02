/*
 * Runs the programmer-mode dialog. The user picks a chip, then Read or Write. RunOperation
 * disables the controls, calls ReadChip or WriteChip through ProgrammerLink, and reports the
 * outcome through Prompts. A read goes to a dump file the user names and is then archived. A write
 * loads and size-checks the dump first, then runs a backed-up write guarded against another site's
 * content, verifies the chip by read-back, and offers to restore the earlier content if stopped.
 * While busy_ is set, Escape and Cancel turn into a stop request on the progress object. The
 * archive is opened lazily.
 */
#include "dumps/TForm2.h"

#include "archive/BackedUpWrite.h"
#include "archive/SiteGuard.h"
#include "codecs/ImageFiles.h"
#include "model/FileIO.h"
#include "model/Prompts.h"
#include "programmer/Chips.h"
#include "programmer/ChipVerify.h"
#include "programmer/LinkTexts.h"
#include "programmer/ProgrammerLink.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The literal texts in this file are UTF-8, so they are decoded as such.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr Bilingual AllFiles{"все файлы", "all files"};
constexpr Bilingual CancelCaption{"&Отмена", "&Cancel"};
constexpr Bilingual ReadStopped{"Чтение остановлено: файл не изменён, в архив ничего не записано.",
                                "Reading stopped: the file was not changed and nothing was archived."};
constexpr Bilingual RestoredAfterStop{"Содержимое микросхемы до записи записано обратно.",
                                      "The chip's content before the write was written back."};
constexpr Bilingual CheckStopped{"Микросхема записана, проверка записи остановлена.",
                                 "The chip was written; its check was stopped."};
constexpr Bilingual DumpTooLarge{
    "Файл %1 содержит %2 байт, больше, чем %3 байт микросхемы %4. Ничего не записано.",
    "The file %1 holds %2 bytes, more than the %3 bytes of a %4. Nothing has been written."};
// The placeholders follow the order of the .arg calls in AcceptShortDump: %3 is the chip's size,
// %4 its name, %5 the bytes left over.
constexpr Bilingual DumpShorter{"Файл %1 содержит %2 байт, микросхема %4 — %3 байт. Остальные %5 байт будут записаны "
                                "как 0xFF, как в стёртой микросхеме. Продолжить?",
                                "The file %1 holds %2 bytes, a %4 %3 bytes. The remaining %5 bytes will be written "
                                "as 0xFF, as an erased chip holds them. Go on?"};
} // namespace

TForm2::TForm2(ProgrammerLink& link, Prompts& prompts, Language language, QWidget* parent,
               ProgrammerModeArchive archive)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link), prompts_(prompts),
          language_(language), archive_(std::move(archive.archive)), backupBeforeWrite_(archive.backupBeforeWrite)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(Text("Режим программатора микросхем памяти"));

    RadioGroup1 = new QGroupBox(Text("Микросхемы памяти"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* itemsLayout = new QVBoxLayout(RadioGroup1);
    // Each button's id is its index in ProgrammerModeChips(). RunOperation looks the chip up again
    // by that index, so that list's order must not change while the dialog lives.
    items_ = new QButtonGroup(RadioGroup1);
    const std::vector<const ProgrammerChip*> chips = ProgrammerModeChips();
    for (int index = 0; index < int(chips.size()); ++index) {
        auto* item = new QRadioButton(Text(chips[std::size_t(index)]->programmerModeItem), RadioGroup1);
        items_->addButton(item, index);
        itemsLayout->addWidget(item);
    }
    // Read and Write stay disabled until a chip is chosen.
    connect(items_, &QButtonGroup::idClicked, this, &TForm2::RadioGroup1Click);

    const auto button = [this](const char* name, const char* text) {
        auto* pushButton = new QPushButton(Text(text), this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    // Alt with the underlined letter presses a button; the captions read as they always did.
    Button2 = button("Button2", "&Записать");
    Button1 = button("Button1", "&Считать");
    Button3 = button("Button3", "Зак&рыть");
    // Cancel is enabled only while an operation runs, as SetControlsEnabled sets it opposite to
    // the other controls.
    CancelButton = new QPushButton(CancelCaption.in(language_), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    CancelButton->setEnabled(false);
    // Cancel goes through reject, which stops a running transfer instead of closing the dialog.
    connect(CancelButton, &QPushButton::clicked, this, &TForm2::reject);
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::reject);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    gauge_->setTextVisible(true);
    progress_ = std::make_unique<GaugeProgress>(*gauge_);
    // open clears the stop flag and sets the gauge to range 0..1 at position 0.
    progress_->open();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    layout->addWidget(gauge_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TForm2::~TForm2() = default;

ArchiveAccess TForm2::Archive()
{
    // When none was passed in, the archive named by the environment is opened on first use. The
    // dialog keeps that archive in ownArchive_ for its own lifetime.
    if (!archive_) {
        ownArchive_ = std::make_unique<ChipArchive>(ArchiveLocationFromEnvironment(), language_);
        archive_ = DirectAccess(*ownArchive_);
    }
    return archive_;
}

// checkedId returns -1 while no button is checked.
int TForm2::ItemIndex() const { return items_->checkedId(); }

void TForm2::RadioGroup1Click()
{
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

void TForm2::Button1Click() { RunOperation(&TForm2::ReadChip, "Чтение завершено", "ошибка чтения"); }

void TForm2::Button2Click()
{
    RunOperation(&TForm2::WriteChip, "Программирование завершено", "ошибка программирования");
}

void TForm2::reject()
{
    // While busy, closing is refused and the transfer is asked to stop at its next block or page.
    if (busy_)
        progress_->requestStop();
    else
        QDialog::reject();
}

void TForm2::SetControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{RadioGroup1, Button1, Button2, Button3})
        control->setEnabled(enabled);
    CancelButton->setEnabled(!enabled);
}

void TForm2::RunOperation(TransferResult (TForm2::*operation)(const ProgrammerChip&), const char* completed,
                          const char* failed)
{
    // The guard prevents a second operation starting during a reply wait, and also returns when no
    // chip is chosen.
    if (busy_ || ItemIndex() < 0) return;
    // Every control but Cancel stays disabled while the operation runs: a reply wait and the
    // transfer let clicks through, and none of them may start a second operation or close the
    // dialog under the first.
    busy_ = true;
    SetControlsEnabled(false);
    // The chip is looked up by the chosen index and the operation is called through the member
    // pointer.
    const TransferResult result = (this->*operation)(*ProgrammerModeChips()[std::size_t(ItemIndex())]);
    // Stopped and Cancelled show nothing here, since their own steps have already spoken or the
    // user chose them.
    if (result == TransferResult::Completed)
        prompts_.message(Text(completed), Text("Информация"), PromptButtons::Ok, PromptIcon::Information);
    else if (result == TransferResult::Failed)
        prompts_.message(Text(failed), Text("Ошибка"), PromptButtons::Ok, PromptIcon::Error);
    // The controls come back before busy_ clears, so reject closes the dialog again only once the
    // controls are usable.
    SetControlsEnabled(true);
    busy_ = false;
}

// Dumps are listed under their own filter; "all files" shows a dump saved under another name too.
QString TForm2::DumpFilters(const char* binaryFilter) const
{
    // The result is pairs of description and pattern joined by '|'. For example: "binary
    // files|*.bin|all files|*".
    return QString::fromLatin1(binaryFilter) + QLatin1Char('|') + AllFiles.in(language_) + QStringLiteral("|*");
}

TransferResult TForm2::ReadChip(const ProgrammerChip& chip)
{
    // The port is opened before the file is asked for, so each early return below closes it.
    if (!link_.OpenProgrammerPort(language_)) return TransferResult::Failed;
    const auto dump =
        prompts_.saveFile({QString(), DumpFilters("binary files|*.bin"), QStringLiteral("bin"), QString(), 1, false});
    // A cancelled file dialog closes the port and counts as Failed.
    if (!dump) {
        link_.ClosePort();
        return TransferResult::Failed;
    }
    // An existing dump is replaced only by a whole chip.
    const TransferResult read =
        ReadChipToImage(link_, chip.read, dump->path, *progress_, language_, ImageFileMode::ReplacedWhenComplete);
    if (read == TransferResult::Stopped)
        prompts_.message(ReadStopped.in(language_), MessageTitle.in(language_), PromptButtons::Ok,
                         PromptIcon::Information);
    // Only a completed read is archived; a failed, cancelled or stopped one returns as it is.
    if (read != TransferResult::Completed) return read;
    // What is archived is the dump as it lies on disk now.
    QString error;
    const std::optional<QByteArray> image = ReadImageBytes(dump->path, language_, error);
    // If the dump cannot be read back from disk, the read still counts as completed but nothing is
    // archived.
    if (!image) return read;
    ArchiveRecorder archive(Archive(), WarnInMessageBox(prompts_, language_));
    ArchiveEntry entry;
    entry.chip = QString::fromLatin1(chip.name);
    entry.source = ArchiveSource::ProgrammerMode;
    entry.file = QFileInfo(dump->path).absoluteFilePath();
    // The entry carries the chip's name, the programmer-mode source and the dump's absolute path.
    archive.keepRead(entry, *image);
    return read;
}

TransferResult TForm2::WriteChip(const ProgrammerChip& chip)
{
    if (!link_.OpenProgrammerPort(language_)) return TransferResult::Failed;
    const auto dump = prompts_.openFile(
        {QString(), DumpFilters("binary dump memory|*.bin"), QStringLiteral("bin"), QString(), 1, true});
    // A path that names no existing file is refused before anything else happens.
    if (!dump || !QFileInfo::exists(dump->path)) {
        link_.ClosePort();
        return TransferResult::Failed;
    }
    // What the write sends and the chip is compared with: the dump's bytes as read here, once. A
    // pipe or device chosen as the dump is refused without waiting on it.
    const std::optional<QByteArray> sent = LoadDump(dump->path, chip);
    if (!sent) {
        link_.ClosePort();
        return TransferResult::Failed;
    }
    // Declining the short dump returns Cancelled, so RunOperation shows no error.
    if (!AcceptShortDump(dump->path, sent->size(), chip)) {
        link_.ClosePort();
        return TransferResult::Cancelled;
    }
    if (!link_.CheckAdapter(language_)) return TransferResult::Failed;
    ArchiveRecorder archive(Archive(), WarnInMessageBox(prompts_, language_));
    // The backup is what the chip held, not the dump about to be written: its entry names no file.
    const BackedUpWriteRequest request{
        chip, *sent, {}, {}, ArchiveSource::ProgrammerModeBeforeWrite, backupBeforeWrite_, true};
    // A dump of one site is not written into another's chip unasked.
    SiteGuard guard([this](const SiteClash& clash) { return AskToWriteToOtherSite(prompts_, clash, language_); });
    const GuardedWrite guarded{QString::fromLatin1(chip.name), {}, *sent, {}};
    BackedUpWriteQuestions questions{
        [this](BackupMissing missing) { return AskToWriteWithoutBackup(prompts_, missing, language_); }, {}};
    // The callback captures guard, guarded and archive by reference, so it is valid only while
    // RunBackedUpWrite runs within this call.
    questions.allowReplacing = [&](const QByteArray& chipContent) {
        return guard.allows(guarded, chipContent, archive);
    };
    const BackedUpWriteResult result = RunBackedUpWrite(link_, *progress_, language_, archive, request, questions);
    // A stopped write offers the restore before reporting Stopped.
    if (result.written == TransferResult::Stopped) OfferRestore(chip, result);
    if (result.written != TransferResult::Completed) return result.written;
    // Past a completed write the code relies on result.check being set.
    if (result.check->stopped) {
        prompts_.message(CheckStopped.in(language_), MessageTitle.in(language_), PromptButtons::Ok,
                         PromptIcon::Information);
        return TransferResult::Stopped;
    }
    // A missing read-back returns Failed, so RunOperation shows the programming error.
    if (!result.check->readBack) return TransferResult::Failed;
    if (!result.check->matches()) {
        ShowVerifyMismatch(prompts_, *result.check, language_);
        return TransferResult::Failed;
    }
    return TransferResult::Completed;
}

void TForm2::OfferRestore(const ProgrammerChip& chip, const BackedUpWriteResult& stopped)
{
    if (!OfferRestoreAfterStop(prompts_, stopped, QString::fromLatin1(chip.name), language_)) return;
    if (!link_.OpenProgrammerPort(language_) || !link_.CheckAdapter(language_)) return;
    ArchiveRecorder archive(Archive(), WarnInMessageBox(prompts_, language_));
    // The text names the backup's archive entry when its number is nonzero, and otherwise the file
    // it came from.
    const QString from =
        stopped.beforeEntry != 0 ? QStringLiteral("archive entry %1").arg(stopped.beforeEntry) : stopped.beforeFile;
    const BackedUpWriteRequest request{
        chip, *stopped.before, {}, from, ArchiveSource::ProgrammerMode, backupBeforeWrite_, true};
    const BackedUpWriteResult restored = RunBackedUpWrite(
        link_, *progress_, language_, archive, request,
        {[this](BackupMissing missing) { return AskToWriteWithoutBackup(prompts_, missing, language_); }, {}});
    // A restore stopped in turn offers the content before the first write again.
    if (restored.written == TransferResult::Stopped) {
        // Each stopped restore asks again. The repetition ends when the user declines, the port or
        // adapter check fails, or a restore is not stopped.
        OfferRestore(chip, stopped);
        return;
    }
    // A restore that failed or was not read back ends here without a message.
    if (restored.written != TransferResult::Completed || !restored.check->readBack) return;
    if (!restored.check->matches()) {
        ShowVerifyMismatch(prompts_, *restored.check, language_);
        return;
    }
    prompts_.message(RestoredAfterStop.in(language_), MessageTitle.in(language_), PromptButtons::Ok,
                     PromptIcon::Information);
}

std::optional<QByteArray> TForm2::LoadDump(const QString& path, const ProgrammerChip& chip)
{
    // The chip's size is passed as the limit; a file larger than that comes back with `longer` set
    // and its full size in `size`.
    const InputBytes dump = ReadInputFile(path, ChipSize(chip));
    if (!dump.ok()) {
        prompts_.message(dump.result.message(language_), ErrorTitle.in(language_), PromptButtons::Ok,
                         PromptIcon::Error);
        return std::nullopt;
    }
    if (dump.longer) {
        // Cutting the dump to the chip would write a chip that holds only part of it.
        prompts_.message(
            DumpTooLarge.in(language_).arg(path).arg(dump.size).arg(ChipSize(chip)).arg(QString::fromLatin1(chip.name)),
            ErrorTitle.in(language_), PromptButtons::Ok, PromptIcon::Error);
        return std::nullopt;
    }
    return dump.bytes;
}

bool TForm2::AcceptShortDump(const QString& path, qsizetype size, const ProgrammerChip& chip)
{
    // A dump exactly the chip's size is accepted without asking.
    if (size >= ChipSize(chip)) return true;
    // An empty or short file would otherwise erase most of the chip without a word.
    const QString question = DumpShorter.in(language_)
                                 .arg(path)
                                 .arg(size)
                                 .arg(ChipSize(chip))
                                 .arg(QString::fromLatin1(chip.name))
                                 .arg(ChipSize(chip) - size);
    // Only Ok accepts; closing the prompt any other way refuses the write.
    return prompts_.message(question, MessageTitle.in(language_), PromptButtons::OkCancel, PromptIcon::Question) ==
           PromptAnswer::Ok;
}
