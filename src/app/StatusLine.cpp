/*
 * Puts labels into the status bar that show the last event, the key target, the reader, the
 * modified mark, a link offering to show a duplicate, the archive wait and the sync state. Every
 * label is hidden while its text is empty. `Show` rewrites the reader, target, modified and sync
 * labels from the facts it is given. The last sync status is kept, so each `Show` renders it again
 * in the language passed. The `StatusLine` is a child of its bar, and the bar deletes it.
 */
#include "app/StatusLine.h"

#include "archive/ArchiveWorker.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

constexpr Bilingual ShowDuplicate{"Показать, где он (Ctrl+F)", "Show where it is (Ctrl+F)"};
constexpr Bilingual KeyGoesTo{"Ключ пойдёт: %1", "Key goes to: %1"};
constexpr Bilingual KeyGoesNowhere{"Ключ некуда записать", "No place takes a key"};
constexpr Bilingual TouchMemoryOn{"Чтение ТМ включено", "Touch-memory reader on"};
constexpr Bilingual RfidOn{"Чтение RFID включено", "RFID reader on"};
constexpr Bilingual ReaderOff{"Считыватель выключен", "Reader off"};
constexpr Bilingual Modified{"Изменено", "Modified"};
constexpr Bilingual WaitingForArchive{"Ожидание архива микросхем…", "Waiting for the chip archive…"};
constexpr Bilingual ArchiveSynced{"архив: синхронизирован", "archive: synced"};
constexpr Bilingual ArchiveEntriesWaiting{"архив: ждут отправки записей: %1", "archive: %1 entries waiting"};
constexpr Bilingual ArchiveServerUnreachable{"архив: сервер недоступен с %1", "archive: server unreachable since %1"};
constexpr Bilingual ArchiveSyncStopped{"архив: синхронизация остановлена", "archive: sync stopped"};

// A time of today by its hour and minute, an earlier one with its date.
QString SinceText(const QDateTime& time)
{
    // For example, a time from today shows as "14:05", and one from an earlier day as "03.02.2024
    // 14:05".
    return time.date() == QDate::currentDate() ? time.toString(QStringLiteral("HH:mm"))
                                               : time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

void SetShown(QLabel& label, const QString& text)
{
    // The text is set only when it changed, so a repeated refresh does not relay the label.
    if (label.text() != text) label.setText(text);
    label.setVisible(!text.isEmpty());
}

} // namespace

StatusLine::StatusLine(QStatusBar& bar)
        : QObject(&bar), event_(AddLabel(bar, "StatusEvent")), keyTarget_(AddLabel(bar, "StatusKeyTarget")),
          reader_(AddLabel(bar, "StatusReader")), modified_(AddLabel(bar, "StatusModified")),
          duplicateOffer_(AddLabel(bar, "StatusShowDuplicate")), archiveWait_(AddLabel(bar, "StatusArchiveWait")),
          sync_(AddLabel(bar, "StatusArchiveSync"))
{
    // Any link clicked in the offer emits the request; the `href` is not looked at.
    connect(duplicateOffer_, &QLabel::linkActivated, this, &StatusLine::ShowDuplicateRequested);
}

// Permanent widgets: the device-change message shown by the bar never hides them.
QLabel* StatusLine::AddLabel(QStatusBar& bar, const char* name)
{
    auto* label = new QLabel(&bar);
    label->setObjectName(QString::fromLatin1(name));
    label->hide();
    bar.addPermanentWidget(label);
    return label;
}

void StatusLine::ShowDeviceMessage(const QString& text)
{
    // The parent is always the bar passed to the constructor, which the cast relies on.
    auto& bar = static_cast<QStatusBar&>(*parent());
    bar.showMessage(text);
    bar.show();
}

void StatusLine::ShowEvent(const QString& text)
{
    SetShown(*event_, text);
    // A new event hides the duplicate offer, so an offer has to be made after the event it goes
    // with.
    duplicateOffer_->hide();
}

StatusLine& StatusLine::InstallOn(QMainWindow& window)
{
    auto* bar = new QStatusBar(&window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    window.setStatusBar(bar);
    // The bar owns the new line and deletes it, so only a reference is returned.
    return *new StatusLine(*bar);
}

void StatusLine::FollowArchiveWaits(Session& session)
{
    connect(&session.BackgroundArchive(), &ArchiveWorker::WaitingChanged, this, [this, &session](bool waiting) {
        // The language is read at each change, so the text follows a switch of language.
        SetShown(*archiveWait_, waiting ? WaitingForArchive.in(session.CurrentLanguage()) : QString());
    });
}

std::unique_ptr<BackgroundSync> StatusLine::StartSync(Session& session)
{
    std::unique_ptr<BackgroundSync> sync =
        BackgroundSync::FromEnvironment([&session] { return session.CurrentLanguage(); });
    // With no sync from the environment, no status ever arrives and the sync label stays hidden.
    if (!sync) return nullptr;
    connect(sync.get(), &BackgroundSync::StatusChanged, this, [this, &session](const SyncStatus& status) {
        syncStatus_ = status;
        ShowSync(session.CurrentLanguage());
    });
    // Each finished archive call asks the sync to run.
    connect(&session.BackgroundArchive(), &ArchiveWorker::CallDone, sync.get(), &BackgroundSync::Request);
    sync->Start();
    return sync;
}

void StatusLine::ShowSync(Language language)
{
    // Before the first status arrives there is nothing to show.
    if (!syncStatus_) return;
    const SyncStatus& status = *syncStatus_;
    QString text;
    switch (status.state) {
    case SyncStatus::State::Synced: text = ArchiveSynced.in(language); break;
    // For example, 3 waiting entries read "archive: 3 entries waiting".
    case SyncStatus::State::Waiting: text = ArchiveEntriesWaiting.in(language).arg(status.waiting); break;
    case SyncStatus::State::Unreachable:
        text = ArchiveServerUnreachable.in(language).arg(SinceText(status.unreachableSince));
        break;
    case SyncStatus::State::Stopped: text = ArchiveSyncStopped.in(language); break;
    }
    SetShown(*sync_, text);
    // The sentence naming the server (never its password) and what failed, for the curious.
    sync_->setToolTip(status.failure);
}

void StatusLine::OfferToShowDuplicate(Language language)
{
    // The caption is wrapped in a link, so clicking it emits `ShowDuplicateRequested`.
    SetShown(*duplicateOffer_, QStringLiteral("<a href=\"find\">%1</a>").arg(ShowDuplicate.in(language)));
}

bool StatusLine::DuplicateOffered() const { return !duplicateOffer_->isHidden(); }

void StatusLine::Show(const StatusFacts& facts, Language language)
{
    const Bilingual* reader = facts.reader == ReaderState::TouchMemory ? &TouchMemoryOn
                              : facts.reader == ReaderState::Rfid      ? &RfidOn
                                                                       : &ReaderOff;
    SetShown(*reader_, reader->in(language));
    QString target;
    // With the reader off the target text stays empty, and the label hides.
    if (facts.reader != ReaderState::Off)
        target = facts.keyTarget ? KeyGoesTo.in(language).arg(*facts.keyTarget) : KeyGoesNowhere.in(language);
    SetShown(*keyTarget_, target);
    SetShown(*modified_, facts.modified ? Modified.in(language) : QString());
    // The kept sync status is drawn again so it follows the language passed.
    ShowSync(language);
}
