#pragma once
// The archive as a chip operation uses it: every image kept and every step journalled, and an
// archive that cannot be used said once through `warn`, never the end of the chip operation.
// One recorder serves one command: once the archive failed, the command's later steps go to
// fallback files at once instead of waiting for the archive again.

#include "archive/ChipArchive.h"

#include <functional>

class Prompts;

// Hands the archive to a call and returns when the call is done: on this thread, or on the thread
// that owns the archive while the caller's events go on.
using ArchiveAccess = std::function<void(const std::function<void(ChipArchive&)>& call)>;

// The archive reached on the caller's own thread.
ArchiveAccess DirectAccess(ChipArchive& archive);

class ArchiveRecorder {
public:
    // `failure` names the database; `keptIn` says where an image was kept instead ("the file …",
    // KeptElsewhereText), or is empty.
    using Warning = std::function<void(const QString& failure, const QString& keptIn)>;

    ArchiveRecorder(ChipArchive& archive, Warning warn);
    ArchiveRecorder(ArchiveAccess archive, Warning warn) : archive_(std::move(archive)), warn_(std::move(warn)) {}

    // Keeps the image; false when it is kept nowhere, neither in the archive nor elsewhere.
    bool keep(ArchiveEntry entry, const QByteArray& image);
    // A chip's content just read: kept with its read journalled in the same commit, or both kept
    // in one fallback file; a failing database is said once, with where the image went instead.
    // False as keep.
    bool keepRead(const ArchiveEntry& entry, const QByteArray& image);
    // Where the last image kept went: its entry's id, or where it was kept instead (id 0).
    const ArchiveResult& lastKept() const { return lastKept_; }
    // Runs `call` on the archive, unless the archive failed earlier in this command; `call` returns
    // false when the archive failed it (lastFailure()). The archive is then not tried again in
    // this command, and its failure is said with the command's next image, kept elsewhere. False
    // when not run or failed.
    bool consult(const std::function<bool(ChipArchive&)>& call);
    // One row of the journal of chip operations, naming the site the chip is of when known.
    void journal(const QString& operation, const QString& chip, const QString& type, const QString& result,
                 const QString& sha256 = {}, const QString& site = {});

private:
    bool keep(ArchiveEntry entry, const QByteArray& image, std::optional<JournalEntry> operation);
    void warn(const QString& failure, const QString& keptIn);

    ArchiveAccess archive_;
    Warning warn_;
    bool warned_ = false;
    QString unusable_; // why the archive failed in this command; it is not tried again

    ArchiveResult lastKept_;
};

// The journal's operations and the results of a chip operation.
namespace JournalOperation {
inline const QString Read = QStringLiteral("read");
inline const QString Write = QStringLiteral("write");
inline const QString Check = QStringLiteral("check");
// The question before writing a document of one site into the chip of another, and its answer.
inline const QString OtherSite = QStringLiteral("write-to-other-site");
// A document saved as a file, with the file's SHA-256 and the document's site.
inline const QString Save = QStringLiteral("save");
} // namespace JournalOperation

namespace JournalResult {
inline const QString Done = QStringLiteral("done");
inline const QString Failed = QStringLiteral("failed");
inline const QString Stopped = QStringLiteral("stopped");     // by the user, under way
inline const QString Confirmed = QStringLiteral("confirmed"); // the user answered yes: the write went on
inline const QString Refused = QStringLiteral("refused");     // no: nothing was written
} // namespace JournalResult

// A warning shown as a message box of `prompts` in `language`.
ArchiveRecorder::Warning WarnInMessageBox(Prompts& prompts, Language language);
