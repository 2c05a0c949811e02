#pragma once
// A chip write that never loses what the chip held, shared by the window, programmer mode and
// kavro-cli: after the insert-chip question the chip is read and its content archived before
// the first page is sent; the user may see what the write will change and stop it; the image is
// written and, when asked, read back and compared. Each step is a row of the archive's journal.
// With neither backup nor preview the write is the plain one: the same question, the same packets.

#include "archive/ArchiveRecorder.h"
#include "programmer/ChipTransfer.h"
#include "programmer/ChipVerify.h"

#include <functional>
#include <optional>

class ProgrammerLink;
class TransferProgress;
struct ProgrammerChip;

struct BackedUpWriteRequest {
    const ProgrammerChip& chip;
    QByteArray image;
    QString type;         // the controller type's list text; empty for a raw dump
    QString file;         // the document or dump written, as the archive names it
    QString backupSource; // ArchiveSource of the chip's content before the write
    bool backup = true;   // the chip's content is read and archived first
    bool verify = false;  // the written chip is read back and compared
    QString site{};       // the site the chip is of, as the user named it; empty when not known
};

// Why the chip's content before the write is missing.
enum class BackupMissing { ReadFailed, KeptNowhere };

struct BackedUpWriteQuestions {
    // True writes without a backup; unset answers no.
    std::function<bool(BackupMissing)> writeWithoutBackup;
    // Shown the chip's content before the write: true goes on with the write. Unset: no preview,
    // and the chip is read only for a backup. The content is archived after the answer; after a
    // false one as read before a write that was not made.
    std::function<bool(const QByteArray& chipContent)> confirmWrite;
    // Asked before the preview whether the chip's content may be replaced at all (the guard
    // against writing another site's document into this chip); false stops the write as a false
    // preview answer does. Unset: not asked.
    std::function<bool(const QByteArray& chipContent)> allowReplacing{};
};

// Asks in a message box whether to write without the missing backup; true writes.
bool AskToWriteWithoutBackup(Prompts& prompts, BackupMissing missing, Language language);

struct BackedUpWriteResult {
    // Cancelled: the user answered no to a question or stopped the backup read; nothing was
    // written. Stopped: the user stopped the write after a page; the chip is partly written.
    TransferResult written = TransferResult::Failed;
    std::optional<VerifyResult> check; // set when the written chip was read back
    // The chip's content before the write, when it was read and kept: in the archive entry
    // `beforeEntry`, or else in the fallback file `beforeFile` or the local archive (`beforeKept`
    // says which).
    std::optional<QByteArray> before;
    qint64 beforeEntry = 0;
    QString beforeFile;
    ArchiveResult beforeKept;
};

// After a stopped write: says that the chip is now partly written and where its content before
// the write is kept, and offers to write that content back; true when the user wants it back.
// Without a kept content it only says so, and returns false.
bool OfferRestoreAfterStop(Prompts& prompts, const BackedUpWriteResult& result, const QString& chip, Language language);

// The port must be open and the adapter checked; it is closed afterwards whatever the outcome.
BackedUpWriteResult RunBackedUpWrite(ProgrammerLink& link, TransferProgress& progress, Language language,
                                     ArchiveRecorder& archive, const BackedUpWriteRequest& request,
                                     const BackedUpWriteQuestions& questions);
