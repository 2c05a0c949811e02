/*
 * Writes recovery files and keeps track of which ones the user has been told about. The overload
 * taking a folder list tries each folder in turn, first checking the private temporary folder with
 * MakePrivateFolder, and stops at the first file written. The one-folder form picks a time-stamped
 * name that no file there has yet. UnannouncedRecoveryFiles lists the recovery files that a
 * folder's announced list does not name, and MarkRecoveryFilesAnnounced rewrites that list with
 * the given files added.
 */
#include "model/RecoveryFile.h"

#include "model/DataFile.h"
#include "model/FileIO.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString AnnouncedList = QStringLiteral("announced.txt");
// The largest announced list ReadInputFile is allowed to read: 1 << 20 bytes.
constexpr qint64 AnnouncedListLimit = 1 << 20;

QStringList AnnouncedNames(const QString& folder)
{
    const InputBytes list = ReadInputFile(QDir(folder).filePath(AnnouncedList), AnnouncedListLimit);
    // A list that cannot be read counts as empty, so every recovery file in the folder then counts
    // as unannounced.
    return list.ok() ? FileNameText(list.bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Anyone may have made a folder of that name first: only a plain folder that is this user's and
// that nobody else may enter is used.
FileResult MakePrivateFolder(const QString& folder)
{
    const QByteArray name = FileNameBytes(folder);
    // EEXIST is accepted because the folder may already be there; lstat then checks whatever
    // stands at that name without following a link.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return {folder, FileFailure::CannotWrite, errno};
    struct stat found = {};
    if (::lstat(name.constData(), &found) != 0) return {folder, FileFailure::CannotWrite, errno};
    // Refused unless it is a directory owned by the current user with no group or other permission
    // bits set; EACCES reports the refusal.
    if (!S_ISDIR(found.st_mode) || found.st_uid != ::getuid() || (found.st_mode & 077) != 0)
        return {folder, FileFailure::CannotWrite, EACCES};
    return {folder};
}
} // namespace

QString PrivateTemporaryFolder() { return QDir(QDir::tempPath()).filePath(QStringLiteral("kavro-%1").arg(::getuid())); }

QStringList RecoveryFolders(const QString& dataFolder, const QString& documentPath)
{
    QStringList folders;
    if (!dataFolder.isEmpty()) folders << dataFolder;
    if (!documentPath.isEmpty()) folders << QFileInfo(documentPath).absolutePath();
    folders << QDir::currentPath() << PrivateTemporaryFolder();
    // removeDuplicates keeps the first occurrence, so a folder named twice keeps its earlier place
    // in the order.
    folders.removeDuplicates();
    return folders;
}

RecoveryOutcome WriteRecoveryFile(const IntercomStore& store, bool extended, const QStringList& folders,
                                  const QDateTime& at, Language language)
{
    QStringList errors;
    for (const QString& folder : folders) {
        // Only the temporary folder gets the ownership check; when that check fails, its error is
        // kept and the next folder is tried.
        if (folder == PrivateTemporaryFolder()) {
            if (const FileResult made = MakePrivateFolder(folder); !made.ok()) {
                errors << made.message(language);
                continue;
            }
        }
        const RecoveryOutcome outcome = WriteRecoveryFile(store, extended, folder, at, language);
        if (outcome.written()) return outcome;
        errors << outcome.error;
    }
    // When no folder took the file, the path is empty and the error holds one line per folder
    // tried.
    return {QString(), errors.join(QLatin1Char('\n'))};
}

RecoveryOutcome WriteRecoveryFile(const IntercomStore& store, bool extended, const QString& folder, const QDateTime& at,
                                  Language language)
{
    if (!QDir().mkpath(folder))
        return {QString(), FileResult{folder, FileFailure::CannotWrite, errno}.message(language)};
    const QString name = QStringLiteral("recovery-") + at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(name + QStringLiteral(".kvr"));
    // When recovery-<time>.kvr exists, recovery-<time>-2.kvr, then -3, and so on are tried until a
    // name is free.
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = dir.filePath(QStringLiteral("%1-%2.kvr").arg(name).arg(number));
    const FileResult saved = SaveStoreFile(store, extended, path, FileAccess::UserOnly);
    return {path, saved.ok() ? QString() : saved.message(language)};
}

QStringList UnannouncedRecoveryFiles(const QString& folder)
{
    const QDir dir(folder);
    const QStringList announced = AnnouncedNames(folder);
    QStringList paths;
    // The names carry the time they were written, so their order is the order of writing.
    for (const QString& name : dir.entryList({QStringLiteral("recovery-*.kvr")}, QDir::Files, QDir::Name))
        if (!announced.contains(name)) paths << dir.filePath(name);
    return paths;
}

bool MarkRecoveryFilesAnnounced(const QString& folder, const QStringList& paths, QString* error)
{
    QStringList names;
    // Names of files removed since they were announced are dropped, so the list does not grow for ever.
    for (const QString& name : AnnouncedNames(folder))
        if (QFileInfo::exists(QDir(folder).filePath(name))) names << name;
    for (const QString& path : paths) names << QFileInfo(path).fileName();
    const FileResult written = WriteFileSafely(QDir(folder).filePath(AnnouncedList),
                                               FileNameBytes(names.join(QLatin1Char('\n')) + QLatin1Char('\n')));
    // The error is always in English here, and it is filled only when the caller passed a pointer.
    if (!written.ok() && error) *error = written.message(Language::English);
    return written.ok();
}
