#include "archive/ArchiveWorker.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {
// A call answered within this is not announced: a status line flickering at every step would say
// nothing.
constexpr int AnnounceWaitAfterMs = 150;
} // namespace

// The worker's thread: the archive is made at its first call and closed on this thread when its
// event loop ends.
class ArchiveWorker::Thread : public QThread {
public:
    ChipArchive& archive(Language language)
    {
        if (!archive_) archive_ = std::make_unique<ChipArchive>(ArchiveLocationFromEnvironment(), language);
        archive_->setLanguage(language);
        return *archive_;
    }

protected:
    void run() override
    {
        exec();
        archive_.reset();
    }

private:
    std::unique_ptr<ChipArchive> archive_;
};

ArchiveWorker::ArchiveWorker() : thread_(new Thread), inbox_(new QObject)
{
    thread_->setObjectName(QStringLiteral("kavro-archive"));
    inbox_->moveToThread(thread_);
    thread_->start();
}

ArchiveWorker::~ArchiveWorker()
{
    // Queued behind every call given, so that an image handed over to be kept is kept.
    Thread* thread = thread_;
    QMetaObject::invokeMethod(
        inbox_, [thread] { thread->quit(); }, Qt::QueuedConnection);
    thread_->wait();
    delete inbox_;
    delete thread_;
}

void ArchiveWorker::Post(Call call, std::function<void()> then)
{
    const Language language = language_;
    QMetaObject::invokeMethod(
        inbox_,
        [this, language, call = std::move(call), then = std::move(then)]() mutable {
            call(thread_->archive(language));
            if (then) QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                this, [this] { emit CallDone(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ArchiveWorker::Wait(const Call& call)
{
    // The loop ends by a queued call, which only it can run: the call cannot end before it starts.
    QEventLoop loop;
    Post([&call](ChipArchive& archive) { call(archive); }, [&loop] { loop.quit(); });
    // A wait begun while another waits (the archive window's, under a command's) is said as one.
    bool announced = false;
    QTimer announce;
    announce.setSingleShot(true);
    connect(&announce, &QTimer::timeout, this, [this, &announced] {
        announced = true;
        if (announcedWaits_++ == 0) emit WaitingChanged(true);
    });
    announce.start(AnnounceWaitAfterMs);
    loop.exec();
    if (announced && --announcedWaits_ == 0) emit WaitingChanged(false);
}

ArchiveAccess ArchiveWorker::Access()
{
    return [this](const Call& call) { Wait(call); };
}
