#include "app/ChipCommands.h"

#include "app/CommandStates.h"
#include "app/ConversionCommands.h"
#include "app/ReadSiteProposal.h"
#include "app/ReaderButtons.h"
#include "session/Session.h"
#include "app/StatusLine.h"
#include "app/WritePreviewQuestion.h"
#include "archive/ArchiveUuid.h"
#include "archive/ArchiveWorker.h"
#include "archive/BackedUpWrite.h"
#include "archive/EntryType.h"
#include "archive/SiteGuard.h"
#include "codecs/CodecTables.h"
#include "codecs/ImageFiles.h"
#include "documents/WritePreview.h"
#include "model/TypeName.h"
#include "programmer/ChipTransfer.h"
#include "programmer/ChipVerify.h"
#include "programmer/ProgrammerLink.h"

#include <QFile>

#include <memory>


namespace {
constexpr Bilingual ChipRead{"Микросхема %1 прочитана", "Chip %1 read"};
constexpr Bilingual ChipNotRead{"Микросхема %1 не прочитана", "Chip %1 not read"};
constexpr Bilingual ChipReadStopped{"Чтение микросхемы %1 остановлено, ничего не сохранено",
                                    "Reading chip %1 stopped; nothing was kept"};
constexpr Bilingual ChipWriteStopped{"Запись микросхемы %1 остановлена: микросхема записана частично",
                                     "Writing chip %1 stopped: the chip is partly written"};
constexpr Bilingual ChipOfOtherType{"Микросхема %1 не прочитана: этот тип домофона её не использует",
                                    "Chip %1 not read: this controller type does not use it"};
constexpr Bilingual ChipWritten{"Микросхема %1 записана", "Chip %1 written"};
constexpr Bilingual ChipWrittenAndChecked{"Микросхема %1 записана и проверена", "Chip %1 written and checked"};
constexpr Bilingual ChipWrittenDiffers{"Микросхема %1 записана, но проверка нашла отличия",
                                       "Chip %1 written, but the check found differences"};
constexpr Bilingual ChipWrittenUnchecked{"Микросхема %1 записана, но проверить запись не удалось",
                                         "Chip %1 written, but the write could not be checked"};
constexpr Bilingual WriteNotChecked{"Запись микросхемы %1 завершена, но проверить её не удалось: "
                                    "связь с программатором прервалась при чтении.",
                                    "The write of chip %1 finished, but it could not be checked: the connection "
                                    "to the programmer failed while reading it back."};
constexpr Bilingual ChipNotWritten{"Микросхема %1 не записана", "Chip %1 not written"};
constexpr Bilingual NoProgrammer{"Программатор не найден: микросхема %1 не обработана",
                                 "No programmer found: chip %1 was not touched"};
constexpr Bilingual EntryOpened{"Образ микросхемы %1 из архива открыт", "Chip %1 image opened from the archive"};
constexpr Bilingual EntryNotADocument{
    "Запись архива %1 (микросхема %2, тип «%3») не открывается как документ: этот тип домофона не хранит данные на "
    "такой микросхеме. Её образ можно сохранить в файл или записать обратно в микросхему.",
    "Archive entry %1 (chip %2, type \"%3\") does not open as a document: that controller type keeps no data on "
    "such a chip. Its image can be saved to a file or written back to a chip."};
constexpr Bilingual EntryNotWritable{"Микросхему %1 нельзя записать: запись архива %2 не восстановлена.",
                                     "A %1 cannot be written: archive entry %2 was not restored."};

} // namespace

void ChipCommands::ShowError(const QString& text, Language language)
{
    host_.session.Prompter().message(text, ErrorTitle.in(language), PromptButtons::Ok, PromptIcon::Error);
}

bool ChipCommands::ImageFileNameUsable(const QString& imagePath, Language language)
{
    const FileResult check = CheckFixedName(imagePath);
    if (!check.ok()) ShowError(check.message(language), language);
    return check.ok();
}

void ChipCommands::Report(const Bilingual& text, const char* chip)
{
    host_.status.ShowEvent(text.in(host_.window.CurrentLanguage()).arg(QString::fromLatin1(chip)));
}

bool ChipCommands::OpenPort(const char* chip, const Bilingual& notDone)
{
    if (!host_.link.ProgrammerPresent) {
        Report(NoProgrammer, chip);
        return false;
    }
    if (host_.link.OpenProgrammerPort(host_.window.CurrentLanguage())) return true;
    Report(notDone, chip);
    return false;
}

void ChipCommands::Keep(const QString& chip, std::optional<TDeviceType> type, const QByteArray& image,
                        const std::shared_ptr<ReadSiteProposal>& site)
{
    // Nothing after a read waits for the archive: the image is handed to the worker, and what it
    // could not keep is said when the worker is done.
    using Warnings = QList<std::pair<QString, QString>>;
    auto warnings = std::make_shared<Warnings>();
    ArchiveEntry entry;
    entry.chip = chip;
    entry.type = TypeText(type);
    entry.source = ArchiveSource::Read;
    // Made here, so that the site named afterwards names this entry wherever it is kept.
    entry.uuid = NewArchiveUuid();
    const ArchiveRecorder::Warning collect = [warnings](const QString& failure, const QString& keptIn) {
        warnings->append({failure, keptIn});
    };
    const ArchiveRecorder::Warning warn = WarnInMessageBox(host_.session.Prompter(), host_.window.CurrentLanguage());
    host_.session.BackgroundArchive().Post(
        [entry, image, collect, site](ChipArchive& archive) {
            ArchiveRecorder recorder(archive, collect);
            recorder.keepRead(entry, image);
            if (site) site->Find(archive, entry, recorder.lastKept(), image);
        },
        [warnings, warn, site] {
            for (const auto& [failure, keptIn] : *warnings) warn(failure, keptIn);
            if (site) site->Found();
        });
}

ChipCommands::ShowOutcome ChipCommands::ShowImage(ChipKind kind, std::optional<TDeviceType> type,
                                                  const QByteArray& image)
{
    DocumentWindow& window = host_.window;
    const std::optional<ReadDecoding> decoding = ReadDecodingFor(kind, type);
    // No layout of this type lives on that chip: the document stays as it was.
    if (!decoding) return ShowOutcome::OtherType;
    // Decoded into a copy: damaged data the user declines leaves the document as it was.
    auto decoded = std::make_unique<IntercomStore>(host_.session.Store());
    StoreTypeName(decoded->Record, type);
    if (decoding->layout->decode(AsImage(image), *decoded, {host_.session.Prompter(), window.CurrentLanguage()}) ==
        DecodeOutcome::Rejected)
        return ShowOutcome::Rejected;
    host_.session.Store() = *decoded;
    if (const std::optional<bool> small = ChipOf(kind).smallIButton) host_.session.SetSmallIButton(*small);
    window.SelectTypeSilently(type);
    if (decoding->thenConvertTo)
        RunConversion(*ConversionTo(*decoding->thenConvertTo), host_.session.Store().Record, window);
    window.ShowDataSet();
    host_.documents.AdoptUnsaved();
    return ShowOutcome::Shown;
}

void ChipCommands::Run(const ChipItem& item)
{
    if (item.direction == ChipDirection::Read)
        Read(item);
    else
        Write(item);
}

void ChipCommands::Read(const ChipItem& item)
{
    if (!item.kind) return; // 24C32 and 24C128 stay disabled and read nothing
    DocumentWindow& window = host_.window;
    // Until the read is shown the document stays as it is: a read that fails or is cancelled
    // leaves it, its file and its modified state as they were.
    if (!host_.documents.AskSaveFirst()) return;
    host_.readers.StopAll();
    const QString imagePath = ImageFileName(*item.kind);
    // The site is asked once the read is shown, whichever of the two ends first: the read or the
    // worker's matching of its content.
    const auto site = std::make_shared<ReadSiteProposal>(host_.session, host_.sites, host_.status,
                                                         QString::fromLatin1(item.chip), host_.session.DocumentSite());
    const std::optional<QByteArray> image = FetchImage(item, imagePath, site);
    if (!image) return;
    const std::optional<TDeviceType> type = window.CurrentType();
    switch (ShowImage(*item.kind, type, *image)) {
    case ShowOutcome::OtherType:
        QFile::remove(imagePath);
        Report(ChipOfOtherType, item.chip);
        site->Shown(false);
        return;
    case ShowOutcome::Rejected:
        // The image file of damaged data stays for a look; the document is the one shown before.
        Report(ChipNotRead, item.chip);
        site->Shown(false);
        return;
    case ShowOutcome::Shown:
        QFile::remove(imagePath);
        Report(ChipRead, item.chip);
        site->Shown(true);
        return;
    }
}

std::optional<QByteArray> ChipCommands::FetchImage(const ChipItem& item, const QString& imagePath,
                                                   const std::shared_ptr<ReadSiteProposal>& site)
{
    const Language language = host_.window.CurrentLanguage();
    // A link or a folder planted at the image file's name is refused before the port is opened.
    if (!ImageFileNameUsable(imagePath, language)) {
        Report(ChipNotRead, item.chip);
        return std::nullopt;
    }
    if (!OpenPort(item.chip, ChipNotRead)) return std::nullopt;
    if (const TransferResult read =
            ReadChipToImage(host_.link, ProgrammerChipOf(item).read, imagePath, host_.progress, language);
        read != TransferResult::Completed) {
        Report(read == TransferResult::Stopped ? ChipReadStopped : ChipNotRead, item.chip);
        return std::nullopt;
    }
    QString error;
    std::optional<QByteArray> image = ReadImageBytes(imagePath, language, error, LinkUse::Refuse);
    if (!image) {
        ShowError(error, language);
        Report(ChipNotRead, item.chip);
        return std::nullopt;
    }
    const std::optional<TDeviceType> type = host_.window.CurrentType();
    // The entry names the type only when the chip holds that type's data.
    Keep(QString::fromLatin1(item.chip), ReadDecodingFor(*item.kind, type) ? type : std::nullopt, *image, site);
    return image;
}

std::optional<QByteArray> ChipCommands::ReadForComparison(const ChipItem& item)
{
    if (!item.kind) return std::nullopt;
    host_.readers.StopAll();
    const QString imagePath = ImageFileName(*item.kind);
    std::optional<QByteArray> image = FetchImage(item, imagePath);
    if (image) {
        QFile::remove(imagePath);
        Report(ChipRead, item.chip);
    }
    return image;
}

bool ChipCommands::OpenArchived(const ArchiveEntry& entry, const QByteArray& image)
{
    const Language language = host_.window.CurrentLanguage();
    const std::optional<ChipKind> kind = ChipKindByName(entry.chip);
    const std::optional<TDeviceType> type = TypeOfEntry(entry);
    if (!kind || !type.has_value() || !ReadDecodingFor(*kind, type)) {
        ShowError(EntryNotADocument.in(language).arg(entry.id).arg(entry.chip, entry.type), language);
        return false;
    }
    if (!host_.documents.AskSaveFirst()) return false;
    host_.readers.StopAll();
    if (ShowImage(*kind, type, image) != ShowOutcome::Shown) return false;
    host_.session.SetDocumentSite(entry.site);
    host_.status.ShowEvent(EntryOpened.in(language).arg(entry.chip));
    return true;
}

void ChipCommands::Write(const ChipItem& item)
{
    if (!item.kind) return;
    DocumentWindow& window = host_.window;
    const Language language = window.CurrentLanguage();
    const std::optional<TDeviceType> type = window.CurrentType();
    const WriteEncoding encoding = WriteEncodingFor(*item.kind, type);
    // Without an encoder of its own a type has nothing to send: an image file left on disk by an
    // earlier command is never written to a chip in its place.
    if (encoding.step != WriteStep::Encode) return;
    // The image file is written and read back before the port is opened; what is sent, and what
    // the chip is compared with afterwards, are the encoded bytes themselves. They are encoded from
    // a copy: the work bytes the encoder sets (the CRC byte, the counters) belong to the image, and
    // a write changes nothing of the document.
    const auto sent = std::make_unique<IntercomStore>(host_.session.Store());
    const FileOutcome encoded = EncodeImageFile(*encoding.layout, *sent, language);
    if (!encoded.ok) {
        ShowError(encoded.error, language);
        Report(ChipNotWritten, item.chip);
        return;
    }
    // The encoded image file stays for a look when the programmer could not be reached.
    if (Send({ProgrammerChipOf(item), encoded.image, type, encoding.layout, sent.get(),
              host_.session.Document().DocumentPath, host_.session.DocumentSite()}))
        QFile::remove(ImageFileName(*item.kind));
}

void ChipCommands::Restore(const ArchiveEntry& entry, const QByteArray& image)
{
    const Language language = host_.window.CurrentLanguage();
    const ProgrammerChip* chip = FindChip(entry.chip);
    if (!chip || !chip->write.exists() || image.size() > ChipSize(*chip)) {
        ShowError(EntryNotWritable.in(language).arg(entry.chip).arg(entry.id), language);
        return;
    }
    // The preview compares in the terms of the entry's page when the image decodes as its type.
    const std::optional<ChipKind> kind = ChipKindByName(entry.chip);
    const std::optional<TDeviceType> type = TypeOfEntry(entry);
    const Layout* layout = nullptr;
    if (kind && type.has_value())
        if (const WriteEncoding encoding = WriteEncodingFor(*kind, type); encoding.step == WriteStep::Encode)
            layout = encoding.layout;
    std::unique_ptr<IntercomStore> intended;
    if (layout) {
        intended = std::make_unique<IntercomStore>();
        ResetRecord(*intended);
        if (layout->decode(AsImage(image), *intended, {host_.session.Prompter(), language}) == DecodeOutcome::Rejected)
            intended.reset();
    }
    // An entry not yet taken into the archive is named by the file that holds it.
    const QString origin =
        entry.fallbackFile.isEmpty() ? QStringLiteral("archive entry %1").arg(entry.id) : entry.fallbackFile;
    Send({*chip, image, type, intended ? layout : nullptr, intended.get(), origin, entry.site});
}

void ChipCommands::RestoreAfterStop(const Sending& stopped, const BackedUpWriteResult& result)
{
    ArchiveEntry entry;
    entry.id = result.beforeEntry;
    entry.chip = QString::fromLatin1(stopped.chip.name);
    entry.type = TypeText(stopped.type);
    entry.file = result.beforeFile;
    Restore(entry, *result.before);
}

bool ChipCommands::ConfirmWrite(const Sending& sending, const QByteArray& chipContent)
{
    const Language language = host_.window.CurrentLanguage();
    const WritePreview preview = sending.layout ? PreviewWrite(chipContent, *sending.layout, *sending.intended,
                                                               *sending.type, {host_.session.Prompter(), language})
                                                : PreviewImageWrite(chipContent, sending.image);
    return AskToWrite(host_.session.Prompter(), preview, QString::fromLatin1(sending.chip.name), TypeText(sending.type),
                      language);
}

bool ChipCommands::Send(const Sending& sending)
{
    const Language language = host_.window.CurrentLanguage();
    const char* chipName = sending.chip.name;
    host_.readers.StopAll();
    if (!OpenPort(chipName, ChipNotWritten)) return false;
    if (!host_.link.CheckAdapter(language)) {
        Report(ChipNotWritten, chipName);
        return false;
    }
    // The backup must be kept before the first page is sent: the command waits for the worker,
    // the window's events going on meanwhile.
    ArchiveRecorder archive(host_.session.BackgroundArchive().Access(),
                            WarnInMessageBox(host_.session.Prompter(), language));
    const BackedUpWriteRequest request{sending.chip,
                                       sending.image,
                                       TypeText(sending.type),
                                       sending.file,
                                       ArchiveSource::BeforeWrite,
                                       host_.session.BackupBeforeWrite(),
                                       host_.session.VerifyAfterWrite()};
    BackedUpWriteQuestions questions;
    questions.writeWithoutBackup = [this, language](BackupMissing missing) {
        return AskToWriteWithoutBackup(host_.session.Prompter(), missing, language);
    };
    if (host_.session.PreviewWrite())
        questions.confirmWrite = [&](const QByteArray& chipContent) { return ConfirmWrite(sending, chipContent); };
    // Before the preview: a document of one site is not written into another's chip unasked.
    SiteGuard guard(
        [&](const SiteClash& clash) { return AskToWriteToOtherSite(host_.session.Prompter(), clash, language); });
    const GuardedWrite guarded{QString::fromLatin1(chipName), TypeText(sending.type), sending.image, sending.site};
    questions.allowReplacing = [&](const QByteArray& chipContent) {
        return guard.allows(guarded, chipContent, archive);
    };
    const BackedUpWriteResult result =
        RunBackedUpWrite(host_.link, host_.progress, language, archive, request, questions);
    if (result.written == TransferResult::Stopped) {
        Report(ChipWriteStopped, chipName);
        if (OfferRestoreAfterStop(host_.session.Prompter(), result, QString::fromLatin1(chipName), language))
            RestoreAfterStop(sending, result);
        return true;
    }
    if (result.written != TransferResult::Completed) {
        Report(ChipNotWritten, chipName);
        return true;
    }
    if (!result.check || result.check->stopped) {
        Report(result.check ? ChipWrittenUnchecked : ChipWritten, chipName);
        return true;
    }
    if (!result.check->readBack) {
        // The read-back's own message named the connection fault; the user must not take it for
        // a failed write.
        host_.session.Prompter().message(WriteNotChecked.in(language).arg(QString::fromLatin1(chipName)),
                                         MessageTitle.in(language), PromptButtons::Ok, PromptIcon::Warning);
        Report(ChipWrittenUnchecked, chipName);
        return true;
    }
    if (!result.check->matches()) {
        ShowVerifyMismatch(host_.session.Prompter(), *result.check, language);
        Report(ChipWrittenDiffers, chipName);
        return true;
    }
    Report(ChipWrittenAndChecked, chipName);
    return true;
}
