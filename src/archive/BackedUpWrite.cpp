/*
 * Runs a chip write that keeps the chip's earlier content first, and the message boxes around it.
 * RunBackedUpWrite asks for the chip, reads it once through ReadContent when a backup or a preview
 * is wanted, puts the caller's questions, archives the content through Keep, writes the pages,
 * journals the write and, when asked and the write completed, reads the chip back and journals the
 * check. The archive's lastKept() is read after Keep to say where the content went, so Keep must
 * come before it with no other keep between. Every early exit goes through Finish.
 * OfferRestoreAfterStop and AskToWriteWithoutBackup turn a result or a missing backup into a
 * question.
 */
#include "archive/BackedUpWrite.h"

#include "model/Prompts.h"
#include "programmer/Chips.h"
#include "programmer/LinkTexts.h"
#include "programmer/ProgrammerLink.h"
#include "programmer/TransferProgress.h"

namespace {

// Said for BackupMissing::ReadFailed; any other reason gets BackupNotKept.
constexpr Bilingual BackupNotRead{"Содержимое микросхемы не удалось прочитать, резервная копия не сделана. "
                                  "Записать микросхему без резервной копии?",
                                  "The chip's content could not be read, so no backup was made. "
                                  "Write the chip without a backup?"};
constexpr Bilingual BackupNotKept{"Содержимое микросхемы не удалось сохранить ни в архиве, ни в файле. "
                                  "Записать микросхему без резервной копии?",
                                  "The chip's content could be kept neither in the archive nor in a file. "
                                  "Write the chip without a backup?"};

// %1 is the chip's name; the trailing space is there because one of the three texts below is
// appended.
constexpr Bilingual StoppedPartlyWritten{"Запись остановлена после записанной страницы: микросхема %1 теперь записана "
                                         "частично. ",
                                         "The write was stopped after the page being written: the %1 chip is now "
                                         "partly written. "};
constexpr Bilingual BeforeInEntry{"Её содержимое до записи сохранено в архиве (запись %1). Записать его обратно?",
                                  "Its content before the write is kept in the archive (entry %1). Write it back?"};
constexpr Bilingual BeforeElsewhere{"Её содержимое до записи сохранено в %1. Записать его обратно?",
                                    "Its content before the write is kept in %1. Write it back?"};
constexpr Bilingual BeforeNotKept{"Её содержимое до записи не сохранялось.",
                                  "Its content before the write was not kept."};

// Closes the port and the progress window on every early return; the result carries only the
// outcome, with no earlier content and no check.
BackedUpWriteResult Finish(ProgrammerLink& link, TransferProgress& progress, TransferResult result)
{
    link.ClosePort();
    progress.close();
    BackedUpWriteResult finished;
    finished.written = result;
    return finished;
}

// The chip's content before the write; nothing when it could not be read (journalled) or when
// the user stopped the read (`stopped`).
std::optional<QByteArray> ReadContent(ProgrammerLink& link, TransferProgress& progress, Language language,
                                      ArchiveRecorder& archive, const BackedUpWriteRequest& request, bool& stopped)
{
    // Starts as Failed, so a read that leaves it untouched counts as failed, not stopped.
    TransferResult read = TransferResult::Failed;
    std::optional<QByteArray> content = ReadChipBlocks(link, request.chip.read, progress, language, read);
    stopped = read == TransferResult::Stopped;
    // A read the user stopped is not journalled; only a real failure is.
    if (!content && !stopped)
        archive.journal(JournalOperation::Read, QString::fromLatin1(request.chip.name), request.type,
                        JournalResult::Failed, {}, request.site);
    return content;
}

// Archives the content under `source`; false when it was kept nowhere.
bool Keep(ArchiveRecorder& archive, const BackedUpWriteRequest& request, const QString& source,
          const QByteArray& content)
{
    ArchiveEntry entry;
    entry.chip = QString::fromLatin1(request.chip.name);
    entry.type = request.type;
    entry.source = source;
    entry.file = request.file;
    entry.site = request.site;
    return archive.keepRead(entry, content);
}

} // namespace

bool OfferRestoreAfterStop(Prompts& prompts, const BackedUpWriteResult& result, const QString& chip, Language language)
{
    const QString stopped = StoppedPartlyWritten.in(language).arg(chip);
    const QString elsewhere = KeptElsewhereText(result.beforeKept, language);
    // The earlier content counts as kept only when it was read and either has an archive entry or
    // KeptElsewhereText names a local archive or file; otherwise the user is only warned, with an
    // OK button.
    if (!result.before || (result.beforeEntry == 0 && elsewhere.isEmpty())) {
        prompts.message(stopped + BeforeNotKept.in(language), MessageTitle.in(language), PromptButtons::Ok,
                        PromptIcon::Warning);
        return false;
    }
    // An archive entry wins over a place elsewhere: beforeEntry 42 gives "entry 42" even when a
    // local archive is also named.
    const QString where = result.beforeEntry != 0 ? BeforeInEntry.in(language).arg(result.beforeEntry)
                                                  : BeforeElsewhere.in(language).arg(elsewhere);
    return prompts.message(stopped + where, MessageTitle.in(language), PromptButtons::YesNo, PromptIcon::Warning) ==
           PromptAnswer::Yes;
}

bool AskToWriteWithoutBackup(Prompts& prompts, BackupMissing missing, Language language)
{
    const Bilingual& text = missing == BackupMissing::ReadFailed ? BackupNotRead : BackupNotKept;
    return prompts.message(text.in(language), MessageTitle.in(language), PromptButtons::YesNo, PromptIcon::Warning) ==
           PromptAnswer::Yes;
}

BackedUpWriteResult RunBackedUpWrite(ProgrammerLink& link, TransferProgress& progress, Language language,
                                     ArchiveRecorder& archive, const BackedUpWriteRequest& request,
                                     const BackedUpWriteQuestions& questions)
{
    progress.open();
    // A no here cancels before anything is read or written.
    if (!AskInsertChip(link, LinkTexts::InsertChipToWrite, language))
        return Finish(link, progress, TransferResult::Cancelled);

    // The chip is read once, for the backup and for the preview alike. It is archived after the
    // preview's answer, so that its entry says whether the write followed.
    std::optional<QByteArray> before;
    // With neither a backup nor a preview the chip is not read, `before` stays empty and the write
    // is the plain one.
    if (request.backup || questions.confirmWrite) {
        std::optional<BackupMissing> missing;
        bool stopped = false;
        const std::optional<QByteArray> content = ReadContent(link, progress, language, archive, request, stopped);
        // A stopped read cancels without archiving or journalling anything.
        if (stopped) return Finish(link, progress, TransferResult::Cancelled);
        if (!content) {
            missing = BackupMissing::ReadFailed;
        } else {
            // An unset question counts as yes; a no from allowReplacing skips confirmWrite,
            // because && stops there.
            const bool goOn = (!questions.allowReplacing || questions.allowReplacing(*content)) &&
                              (!questions.confirmWrite || questions.confirmWrite(*content));
            // Keep runs before the early return below, so the content is archived even when the
            // user refused the write, under BeforeWriteNotMade.
            const bool kept =
                Keep(archive, request, goOn ? request.backupSource : ArchiveSource::BeforeWriteNotMade, *content);
            if (!goOn) return Finish(link, progress, TransferResult::Cancelled);
            // The user chose to go on, but keepRead returned false: the content was kept nowhere.
            if (!kept) missing = BackupMissing::KeptNowhere;
        }
        if (missing) {
            // A failed read leaves the programmer in the middle of a block: the write starts on a
            // port opened afresh, and only after the user chose to write without a backup.
            link.ClosePort();
            // An unset writeWithoutBackup answers no and cancels.
            if (!questions.writeWithoutBackup || !questions.writeWithoutBackup(*missing))
                return Finish(link, progress, TransferResult::Cancelled);
            // A port that cannot be reopened is a failure, not a cancel.
            if (!link.OpenProgrammerPort(language) || !link.CheckAdapter(language))
                return Finish(link, progress, TransferResult::Failed);
        }
        // A content that was read but kept nowhere is not reported as `before`, so no restore is
        // offered for it.
        if (!missing) before = content;
    }

    const QString chip = QString::fromLatin1(request.chip.name);
    // The hash is taken once and named in both the write's and the check's journal rows.
    const QString sha256 = ChipArchive::Sha256(request.image);
    BackedUpWriteResult result;
    result.written = WriteChipPages(link, request.chip.write, request.image, progress, language);
    if (before) {
        result.before = before;
        // lastKept() still describes the Keep above: the write does not reach the archive.
        result.beforeEntry = archive.lastKept().id;
        result.beforeFile = archive.lastKept().fallbackFile;
        result.beforeKept = archive.lastKept();
    }
    const bool written = result.written == TransferResult::Completed;
    // Completed is journalled as Done, Stopped as Stopped, anything else as Failed.
    archive.journal(JournalOperation::Write, chip, request.type,
                    written                                     ? JournalResult::Done
                    : result.written == TransferResult::Stopped ? JournalResult::Stopped
                                                                : JournalResult::Failed,
                    sha256, request.site);
    // The check reads the chip back on the port the write used.
    progress.close();
    // A write that did not complete, or one not to be checked, ends here with no check.
    if (!written || !request.verify) {
        link.ClosePort();
        return result;
    }

    result.check = VerifyChipAgainstImage(link, request.chip, request.image, progress, language);
    // A chip not read back is Failed; otherwise the row says whether it matched the image.
    archive.journal(JournalOperation::Check, chip, request.type,
                    !result.check->readBack   ? JournalResult::Failed
                    : result.check->matches() ? ArchiveCheck::Matched
                                              : ArchiveCheck::Differs,
                    sha256, request.site);
    return result;
}
