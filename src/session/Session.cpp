/*
 * Owns the record, its steps and the archive worker. An edit travels as ModifiedMarked into
 * EditSteps::Schedule, and each StepsChanged becomes a ModifiedChanged only when Modified() has
 * actually flipped.
 */
#include "session/Session.h"

#include "archive/ArchiveWorker.h"

Session::Session(Prompts& prompts)
        : store_(std::make_unique<IntercomStore>()), prompts_(prompts), worker_(std::make_unique<ArchiveWorker>())
{
    // The record at start-up: every key slot empty; there is nothing to save yet.
    ResetRecord(*store_);
    steps_.Start(true);
    connect(this, &Session::ModifiedMarked, &steps_, &EditSteps::Schedule);
    connect(&steps_, &EditSteps::StepsChanged, this, &Session::AnnounceModified);
}

Session::~Session() = default;

void Session::AnnounceModified()
{
    // modified_ keeps the last announced value, so a StepsChanged that leaves it unchanged emits
    // nothing.
    if (Modified() == modified_) return;
    modified_ = !modified_;
    emit ModifiedChanged(modified_);
}

void Session::AdoptFile(const QString& path, DocumentFormat format, std::optional<TDeviceType> type)
{
    document_.DocumentPath = path;
    document_.HasFileName = true;
    document_.PathFormat = format;
    document_.PathType = type;
    AnnounceFileName(path);
}

void Session::SetDocumentSite(const QString& site)
{
    if (site == documentSite_) return;
    documentSite_ = site;
    emit DocumentSiteChanged(site);
}

void Session::ForgetFileName()
{
    // DocumentPath, PathFormat and PathType are kept; only HasFileName drops, so the next Save
    // asks for a name.
    document_.HasFileName = false;
    AnnounceFileName(QString());
}

void Session::AnnounceFileName(const QString& path)
{
    if (path == shownFileName_) return;
    shownFileName_ = path;
    emit FileNameChanged(path);
}

void Session::SetReader(ReaderState reader)
{
    if (reader == reader_) return;
    reader_ = reader;
    emit ReaderChanged();
}

ArchiveWorker& Session::BackgroundArchive()
{
    // Set on every call, so the worker's messages follow a language changed since the last call.
    worker_->setLanguage(language_);
    return *worker_;
}
