#include "archive/ArchiveRecorder.h"

#include "model/Prompts.h"

namespace {
constexpr Bilingual KeptElsewhere{"Образ микросхемы сохранён в %1.", "The chip's image was kept in %1."};
} // namespace

ArchiveAccess DirectAccess(ChipArchive& archive)
{
    return [&archive](const std::function<void(ChipArchive&)>& call) { call(archive); };
}

ArchiveRecorder::ArchiveRecorder(ChipArchive& archive, Warning warn)
        : ArchiveRecorder(DirectAccess(archive), std::move(warn))
{
}

void ArchiveRecorder::warn(const QString& failure, const QString& keptIn)
{
    // One unusable archive is said once per operation, not after every row; an image kept
    // elsewhere is always said, since the user must know where it went.
    if (warned_ && keptIn.isEmpty()) return;
    warned_ = true;
    warn_(failure, keptIn);
}

bool ArchiveRecorder::keep(ArchiveEntry entry, const QByteArray& image) { return keep(std::move(entry), image, {}); }

bool ArchiveRecorder::keep(ArchiveEntry entry, const QByteArray& image, std::optional<JournalEntry> operation)
{
    // An archive that failed once in this command is not tried again: a locked one would make
    // every step wait its whole time-out.
    ArchiveResult result;
    QString failure;
    QString keptIn;
    archive_([&](ChipArchive& archive) {
        result = unusable_.isEmpty() ? archive.Add(std::move(entry), image, std::move(operation))
                                     : archive.KeepElsewhere(std::move(entry), image, std::move(operation), unusable_);
        failure = archive.lastFailure();
        keptIn = KeptElsewhereText(result, archive.language());
    });
    lastKept_ = result;
    if (result.ok()) return true;
    if (unusable_.isEmpty()) unusable_ = failure;
    warn(result.failure, keptIn);
    return result.keptElsewhere();
}

bool ArchiveRecorder::keepRead(const ArchiveEntry& entry, const QByteArray& image)
{
    // The read is journalled in the entry's own commit: one wait for the disk instead of two.
    JournalEntry read{
        0, {}, JournalOperation::Read, entry.chip, entry.type, JournalResult::Done, ChipArchive::Sha256(image)};
    read.site = entry.site;
    return keep(entry, image, read);
}

bool ArchiveRecorder::consult(const std::function<bool(ChipArchive&)>& call)
{
    if (!unusable_.isEmpty()) return false;
    bool done = false;
    QString failure;
    archive_([&](ChipArchive& archive) {
        done = call(archive);
        if (!done) failure = archive.lastFailure();
    });
    if (!done) unusable_ = failure;
    return done;
}

void ArchiveRecorder::journal(const QString& operation, const QString& chip, const QString& type, const QString& result,
                              const QString& sha256, const QString& site)
{
    JournalEntry row{0, {}, operation, chip, type, result, sha256};
    row.site = site;
    ArchiveResult kept;
    QString failure;
    archive_([&](ChipArchive& archive) {
        kept = unusable_.isEmpty() ? archive.Journal(row) : archive.KeepElsewhere(std::nullopt, {}, row, unusable_);
        failure = archive.lastFailure();
    });
    if (kept.ok()) return;
    if (unusable_.isEmpty()) unusable_ = failure;
    // The row went where the command's image went; the archive's failure is said once a command.
    warn(kept.failure, {});
}

ArchiveRecorder::Warning WarnInMessageBox(Prompts& prompts, Language language)
{
    return [&prompts, language](const QString& failure, const QString& keptIn) {
        QString text = failure;
        if (!keptIn.isEmpty()) text += QLatin1Char('\n') + KeptElsewhere.in(language).arg(keptIn);
        prompts.message(text, MessageTitle.in(language), PromptButtons::Ok, PromptIcon::Warning);
    };
}
