/*
 * Builds and runs the archive window, which has filter fields over a table that the model fills
 * lazily, a note field with its conflicting versions, buttons for one or two selected entries, a
 * difference list and a Sites tab. Every archive call goes through host_.archive with a lambda
 * over ChipArchive, and a failure is shown by ShowFailure. The note field is tracked by
 * notedEntry_ and storedNote_. A refresh, a selection change or closing first calls KeepTypedNote,
 * which offers once to save text that was typed and not saved. The size and origin of the
 * selection enable the buttons. ArchiveWindowCommand keeps at most one window through a QPointer
 * that clears when the window deletes itself.
 */
#include "app/ArchiveDialog.h"

#include "app/DifferenceList.h"
#include "views/PageControl.h"

#include "app/ArchiveEntryModel.h"
#include "app/SitesView.h"
#include "app/VersionChoice.h"
#include "archive/ArchiveFallback.h"
#include "model/FileIO.h"
#include "model/Prompts.h"
#include "views/StringGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// `in(language)` picks the Russian or the English text; `&` marks the letter reached with Alt.
constexpr Bilingual Title{"Архив микросхем", "Chip archive"};
constexpr Bilingual NoteFilterCaption{"&Заметка:", "&Note:"};
constexpr Bilingual TypeFilterCaption{"&Тип домофона:", "Controller &type:"};
constexpr Bilingual NoteCaption{"Заметка к зап&иси:", "Note of the &entry:"};
constexpr Bilingual SaveNoteCaption{"Сохранить за&метку", "Sa&ve note"};
constexpr Bilingual OpenCaption{"&Открыть как документ", "&Open as document"};
constexpr Bilingual SaveCaption{"&Сохранить дамп...", "&Save dump..."};
constexpr Bilingual RestoreCaption{"За&писать в микросхему", "&Write to chip"};
constexpr Bilingual DeleteCaption{"&Удалить", "&Delete"};
constexpr Bilingual CompareCaption{"Сравнить &две записи", "&Compare two entries"};
constexpr Bilingual CompareDocumentCaption{"Ср&авнить с документом", "Compare with doc&ument"};
constexpr Bilingual CloseCaption{"Зак&рыть", "C&lose"};
constexpr Bilingual DifferencesCaption{"Раз&личия:", "Di&fferences:"};
constexpr Bilingual EntryCount{"Записей: %1", "Entries: %1"};
// Used in place of EntryCount while the model has not yet listed every match, i.e. complete() is
// false.
constexpr Bilingual EntriesShown{"Показано записей: %1, остальные — ниже при прокрутке",
                                 "Entries shown: %1; more below as you scroll"};
// Appended to the count only when the model holds waiting entries.
constexpr Bilingual WaitingCount{"; ещё %1 в файлах, ещё не принятых в архив",
                                 "; %1 more in files not yet taken into the archive"};
constexpr Bilingual NoDocument{"Документ не открыт: сравнивать не с чем.", "No document is open to compare with."};
// Asked by KeepTypedNote, once for each typed and unsaved note.
constexpr Bilingual NoteNotSaved{"Заметка к записи %1 изменена, но не сохранена. Сохранить её?",
                                 "The note of entry %1 was changed and not saved. Save it?"};
// A delete is a mark: the image stays and the archive's owner can bring the entry back.
constexpr Bilingual DeleteQuestion{
    "Удалить из архива запись %1 (микросхема %2, %3)? Образ останется; вернуть запись может владелец архива "
    "(kavro-cli archive undelete %1).",
    "Delete entry %1 (chip %2, %3) from the archive? Its image stays; the archive's owner can bring the entry back "
    "(kavro-cli archive undelete %1)."};
constexpr Bilingual EntriesTab{"Записи", "Entries"};
constexpr Bilingual SitesTab{"Объекты", "Sites"};
constexpr Bilingual NoteVersionsCaption{"Заметка изменена в двух местах: выберите, какую оставить",
                                        "The note was changed in two places: pick the version to keep"};
constexpr Bilingual KeepNoteCaption{"Оставить &эту заметку", "&Keep this note"};
// Pairs of description and pattern, separated by `|`.
constexpr Bilingual DumpFilter{"двоичные файлы|*.bin|все файлы|*", "binary files|*.bin|all files|*"};

} // namespace

// Every widget is parented to the dialog and goes with it. WA_DeleteOnClose deletes the dialog on
// close, which nulls ArchiveWindowCommand's QPointer.
ArchiveDialog::ArchiveDialog(ArchiveDialogHost host, QWidget* parent) : QDialog(parent), host_(std::move(host))
{
    const Language language = host_.language;
    setObjectName(QStringLiteral("ArchiveDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title.in(language));
    resize(1000, 640);

    // A label with a buddy: its underlined letter with Alt takes the keyboard to the buddy.
    const auto label = [this, language](const char* name, const Bilingual& caption, QWidget* buddy = nullptr) {
        auto* shown = new QLabel(caption.in(language), this);
        shown->setObjectName(QLatin1String(name));
        shown->setBuddy(buddy);
        return shown;
    };
    // Pressing the clear button also emits textChanged, so clearing a filter refreshes the list
    // too.
    const auto lineEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setClearButtonEnabled(true);
        return edit;
    };
    noteFilter_ = lineEdit("ArchiveNoteFilter");
    typeFilter_ = lineEdit("ArchiveTypeFilter");
    // Each character typed in either filter runs the search again.
    connect(noteFilter_, &QLineEdit::textChanged, this, &ArchiveDialog::Refresh);
    connect(typeFilter_, &QLineEdit::textChanged, this, &ArchiveDialog::Refresh);
    auto* filters = new QHBoxLayout;
    filters->addWidget(label("ArchiveNoteFilterLabel", NoteFilterCaption, noteFilter_));
    filters->addWidget(noteFilter_, 2);
    filters->addWidget(label("ArchiveTypeFilterLabel", TypeFilterCaption, typeFilter_));
    filters->addWidget(typeFilter_, 1);

    model_ = new ArchiveEntryModel(host_.archive, language, this);
    entries_ = new QTableView(this);
    entries_->setObjectName(QStringLiteral("ArchiveEntries"));
    entries_->setModel(model_);
    entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets Ctrl or Shift pick the two rows that Compare needs, and with no edit
    // triggers the cells stay read-only.
    entries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    entries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entries_->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured over ten thousand rows.
    entries_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    entries_->horizontalHeader()->setStretchLastSection(true);
    // The last section stretches, so it takes whatever width these columns leave.
    for (const auto& [column, width] :
         {std::pair{ArchiveEntryModel::Time, 150}, std::pair{ArchiveEntryModel::Chip, 80},
          std::pair{ArchiveEntryModel::Type, 170}, std::pair{ArchiveEntryModel::Source, 150},
          std::pair{ArchiveEntryModel::Note, 220}})
        entries_->setColumnWidth(column, width);
    // The selection model is taken after setModel, which makes the selection model for model_; a
    // later setModel would replace it and drop this connection.
    connect(entries_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ArchiveDialog::SelectionChanged);
    // The model signals each time it lists rows, and the count in the status line follows.
    connect(model_, &ArchiveEntryModel::listed, this, &ArchiveDialog::ShowCount);
    connect(entries_, &QTableView::doubleClicked, this, &ArchiveDialog::OpenEntry);
    // Enter opens the entry as a double click does; right after Tab it is the entry under the
    // keyboard's cursor, not yet selected.
    const auto openCurrent = [this] {
        if (!entries_->selectionModel()->hasSelection() && entries_->currentIndex().isValid())
            entries_->selectRow(entries_->currentIndex().row());
        OpenEntry();
    };
    // Both the main Return key and the keypad Enter open the entry. WidgetShortcut limits them to
    // the table having focus, so Enter in the note field stays a line break.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), entries_, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
                this, openCurrent);

    // A plain text field: a note keeps its whole length and its line breaks, and Tab leaves it.
    noteText_ = new QPlainTextEdit(this);
    noteText_->setObjectName(QStringLiteral("ArchiveNoteText"));
    noteText_->setTabChangesFocus(true);
    // About four lines of text tall.
    noteText_->setMaximumHeight(noteText_->fontMetrics().lineSpacing() * 4);
    auto* note = new QHBoxLayout;
    note->addWidget(label("ArchiveNoteTextLabel", NoteCaption, noteText_));
    note->addWidget(noteText_, 1);
    QPushButton* saveNote = AddButton("ArchiveSaveNote", SaveNoteCaption, &ArchiveDialog::SaveNote);
    note->addWidget(saveNote);
    // Keeping a version saves it as the note: a revision following every version.
    noteVersions_ = new VersionChoice("ArchiveNoteVersions", NoteVersionsCaption, KeepNoteCaption, language, this);
    // An index beyond the versions last shown is ignored.
    connect(noteVersions_, &VersionChoice::keep, this, [this](int index) {
        if (index >= shownVersions_.size()) return;
        noteText_->setPlainText(shownVersions_[index].text);
        // SaveNote writes the chosen text and refreshes, which clears the conflict marker once the
        // archive resolves it.
        SaveNote();
    });

    auto* actions = new QHBoxLayout;
    QPushButton* deleteEntry = nullptr;
    // Made in the order Tab visits them (a braced list is evaluated left to right).
    for (QPushButton* button :
         {AddButton("ArchiveOpen", OpenCaption, &ArchiveDialog::OpenEntry),
          AddButton("ArchiveSave", SaveCaption, &ArchiveDialog::SaveEntry),
          AddButton("ArchiveRestore", RestoreCaption, &ArchiveDialog::RestoreEntry),
          deleteEntry = AddButton("ArchiveDelete", DeleteCaption, &ArchiveDialog::DeleteEntry),
          AddButton("ArchiveCompareDocument", CompareDocumentCaption, &ArchiveDialog::CompareWithTheDocument)}) {
        actions->addWidget(button);
        // These are enabled only while exactly one row is selected.
        oneEntryButtons_.append(button);
    }
    oneEntryButtons_.append(saveNote);
    // Saving a note and deleting need an id in the archive, so they are disabled for a fallback
    // entry as well.
    archiveOnlyButtons_ = {saveNote, deleteEntry};
    compareButton_ = AddButton("ArchiveCompare", CompareCaption, &ArchiveDialog::CompareEntries);
    actions->addWidget(compareButton_);
    actions->addStretch(1);

    differences_ = new DifferenceList(host_.pages, this);
    differences_->setObjectName(QStringLiteral("ArchiveDifferences"));

    // Empty captions and no buddy: the label starts blank and shows counts, failures and messages
    // from the difference list.
    status_ = label("ArchiveStatus", {"", ""});
    // When the difference list cannot show a difference's place, its text lands in the status
    // line.
    connect(differences_, &DifferenceList::NotShown, status_, &QLabel::setText);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    // Close gets no member action; QDialog's close goes through done(), so the unsaved-note
    // question still comes first.
    QPushButton* closeButton = AddButton("ArchiveClose", CloseCaption, nullptr);
    connect(closeButton, &QPushButton::clicked, this, &ArchiveDialog::close);
    bottom->addWidget(closeButton);

    auto* entriesPage = new QWidget(this);
    entriesPage->setObjectName(QStringLiteral("ArchiveEntriesPage"));
    auto* entriesLayout = new QVBoxLayout(entriesPage);
    entriesLayout->addLayout(filters);
    entriesLayout->addWidget(entries_, 3);
    entriesLayout->addLayout(note);
    entriesLayout->addWidget(noteVersions_);
    entriesLayout->addLayout(actions);
    entriesLayout->addWidget(label("ArchiveDifferencesLabel", DifferencesCaption, differences_));
    entriesLayout->addWidget(differences_, 1);

    // A site's entry opens through OpenAsDocument, which reads the image and hands it to the host.
    sites_ = new SitesView(
        host_.archive, host_.prompts, language, [this](const ArchiveEntry& entry) { OpenAsDocument(entry); }, this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ArchiveTabs"));
    tabs_->addTab(entriesPage, EntriesTab.in(language));
    tabs_->addTab(sites_, SitesTab.in(language));
    // The sites are read when first shown: the entries' window opens as fast as before.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs_->widget(index) == sites_) sites_->Refresh();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(bottom);
}

// autoDefault is off so that no button becomes the dialog's Enter default; Enter in the table
// opens the entry through the shortcut instead. A null action leaves the button for the caller to
// connect.
QPushButton* ArchiveDialog::AddButton(const char* name, const Bilingual& caption, void (ArchiveDialog::*action)())
{
    auto* button = new QPushButton(caption.in(host_.language), this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    if (action) connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    return button;
}

// done() runs on accept, on reject and on close, so an unsaved note is offered before the window
// goes in every case.
void ArchiveDialog::done(int result)
{
    KeepTypedNote();
    QDialog::done(result);
}

void ArchiveDialog::Refresh()
{
    // This comes first because the new filter replaces the rows and with them the selection the
    // note belongs to.
    KeepTypedNote();
    // An indexed search of the archive, its first page only: quick enough to run at every character.
    // What the archive could not take waits in fallback files for the next time it opens; it is
    // listed first, marked, and opens, saves and compares as the archive's entries do.
    const ArchiveFilter filter{noteFilter_->text(), typeFilter_->text()};
    const Language language = host_.language;
    // The model calls this function for the waiting entries. It captures the filter and the
    // language by value, so it may run after Refresh returns, and it matches each entry by note,
    // type and site.
    model_->setFilter(filter, [filter, language] {
        QList<ArchiveEntry> waiting;
        for (const ArchiveEntry& entry : EntriesKeptAsFallback(language))
            if (FilterFinds(filter, entry.note, entry.type, entry.site)) waiting.append(entry);
        return waiting;
    });
    // It resets the note field and the buttons for whatever selection the new rows leave.
    SelectionChanged();
}

void ArchiveDialog::ShowCount()
{
    // A failure message replaces the count. Otherwise waiting entries are left out of it; for
    // example, 120 rows with 3 waiting read "Entries: 117; 3 more in files not yet taken into the
    // archive".
    QString status = model_->failure().isEmpty() ? (model_->complete() ? EntryCount : EntriesShown)
                                                       .in(host_.language)
                                                       .arg(model_->rowCount() - model_->waitingCount())
                                                 : model_->failure();
    if (model_->waitingCount() > 0) status += WaitingCount.in(host_.language).arg(model_->waitingCount());
    status_->setText(status);
}

QList<ArchiveEntry> ArchiveDialog::SelectedEntries() const
{
    QList<ArchiveEntry> selected;
    // There is one index for each fully selected row, in the selection model's order rather than
    // the table's.
    for (const QModelIndex& row : entries_->selectionModel()->selectedRows()) selected.append(model_->entry(row.row()));
    return selected;
}

void ArchiveDialog::SelectionChanged()
{
    // This runs before the new selection overwrites the field, so the previous entry's typed text
    // is offered for saving first.
    KeepTypedNote();
    const QList<ArchiveEntry> selected = SelectedEntries();
    for (QPushButton* button : oneEntryButtons_) button->setEnabled(selected.size() == 1);
    compareButton_->setEnabled(selected.size() == 2);
    // An entry still in a fallback file has no number to note or delete by until it is taken in.
    const bool inArchive = selected.size() == 1 && selected.constFirst().fallbackFile.isEmpty();
    for (QPushButton* button : archiveOnlyButtons_) button->setEnabled(inArchive);
    noteText_->setEnabled(inArchive);
    // A fallback entry's note is still shown in the disabled field, but no entry is noted, so
    // KeepTypedNote never asks about it.
    notedEntry_ = inArchive ? std::optional(selected.constFirst().id) : std::nullopt;
    storedNote_ = selected.size() == 1 ? selected.constFirst().note : QString();
    noteText_->setPlainText(storedNote_);
    ShowNoteVersions(selected);
}

void ArchiveDialog::ShowNoteVersions(const QList<ArchiveEntry>& selected)
{
    shownVersions_.clear();
    // Versions are fetched only for a single entry marked noteConflict; otherwise Show gets an
    // empty list.
    if (selected.size() == 1 && selected.constFirst().noteConflict) {
        std::optional<QList<NoteRevision>> heads;
        host_.archive([&](ChipArchive& archive) { heads = archive.NoteVersions(selected.constFirst()); });
        if (heads) shownVersions_ = *heads; // else the marker in the list still says it
    }
    QList<VersionChoice::Version> versions;
    for (const NoteRevision& head : shownVersions_)
        versions.append({head.text, head.time, head.technician, head.login});
    noteVersions_->Show(versions);
}

void ArchiveDialog::KeepTypedNote()
{
    // There is nothing to ask when no archive entry is noted or the field still equals the
    // archive's note.
    if (!notedEntry_ || noteText_->toPlainText() == storedNote_) return;
    // After "No" the typed text stays in the field, but the entry is no longer tracked and is not
    // asked about again.
    const qint64 id = *std::exchange(notedEntry_, std::nullopt); // asked once
    const QString text = noteText_->toPlainText();
    if (host_.prompts.message(NoteNotSaved.in(host_.language).arg(id), MessageTitle.in(host_.language),
                              PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes)
        return;
    ArchiveResult noted;
    host_.archive([&](ChipArchive& archive) { noted = archive.Note(id, text); });
    if (!noted.ok()) {
        ShowFailure(noted.failure);
        return;
    }
    // The model's row is updated in place instead of the archive being searched again.
    model_->setNote(id, text);
}

void ArchiveDialog::ShowFailure(const QString& text)
{
    host_.prompts.message(text, ErrorTitle.in(host_.language), PromptButtons::Ok, PromptIcon::Error);
}

// The failure text is read inside the same archive call, right after the Image request that
// failed.
std::optional<QByteArray> ArchiveDialog::ImageOf(const ArchiveEntry& entry)
{
    std::optional<QByteArray> image;
    QString failure;
    host_.archive([&](ChipArchive& archive) {
        image = archive.Image(entry);
        if (!image) failure = archive.lastFailure();
    });
    if (!image) ShowFailure(failure);
    return image;
}

// With no row or several rows selected this returns nothing without a message; an unreadable image
// is reported by ImageOf.
std::optional<std::pair<ArchiveEntry, QByteArray>> ArchiveDialog::SelectedImage()
{
    const QList<ArchiveEntry> selected = SelectedEntries();
    if (selected.size() != 1) return std::nullopt;
    const std::optional<QByteArray> image = ImageOf(selected.constFirst());
    if (!image) return std::nullopt;
    return std::pair{selected.constFirst(), *image};
}

void ArchiveDialog::OpenEntry()
{
    // The host's result is not used here; the host itself tells when the entry did not open.
    if (const auto chosen = SelectedImage()) host_.openAsDocument(chosen->first, chosen->second);
}

void ArchiveDialog::OpenAsDocument(const ArchiveEntry& entry)
{
    if (const auto image = ImageOf(entry)) host_.openAsDocument(entry, *image);
}

void ArchiveDialog::SaveEntry()
{
    const auto chosen = SelectedImage();
    if (!chosen) return;
    const ArchiveEntry& entry = chosen->first;
    // The suggested name is the chip name and the local time as yyyyMMdd-HHmmss, joined by a dash,
    // with ".bin" at the end.
    const QString name = QStringLiteral("%1-%2.bin")
                             .arg(entry.chip, entry.time.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // The button caption without its Alt marker titles the save dialog.
    const auto target = host_.prompts.saveFile({SaveCaption.in(host_.language).remove(QLatin1Char('&')),
                                                DumpFilter.in(host_.language), QStringLiteral("bin"), name, 1, false});
    if (!target) return;
    // A building's keys: readable by the user only, as the archive keeps them.
    const FileResult written = WriteFileSafely(target->path, chosen->second, FileAccess::UserOnly);
    if (!written.ok()) ShowFailure(written.message(host_.language));
}

void ArchiveDialog::RestoreEntry()
{
    // Refresh runs even when no image could be read.
    if (const auto chosen = SelectedImage()) host_.restore(chosen->first, chosen->second);
    // The restore archived what the chip held before.
    Refresh();
}

void ArchiveDialog::SaveNote()
{
    const QList<ArchiveEntry> selected = SelectedEntries();
    if (selected.size() != 1) return;
    const qint64 id = selected.constFirst().id;
    const QString text = noteText_->toPlainText();
    ArchiveResult noted;
    host_.archive([&](ChipArchive& archive) { noted = archive.Note(id, text); });
    if (!noted.ok()) {
        ShowFailure(noted.failure); // the typed note stays in the field
        return;
    }
    // This must come before Refresh, because Refresh calls KeepTypedNote, which would otherwise
    // ask about the text just saved.
    storedNote_ = noteText_->toPlainText();
    Refresh();
    // The entry is selected again by id; when the filters no longer list it, no row is selected.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->entry(row).id == id) entries_->selectRow(row);
}

void ArchiveDialog::DeleteEntry()
{
    const QList<ArchiveEntry> selected = SelectedEntries();
    if (selected.size() != 1) return;
    const ArchiveEntry& entry = selected.constFirst();
    const QString question =
        DeleteQuestion.in(host_.language)
            .arg(entry.id)
            .arg(entry.chip, entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (host_.prompts.message(question, MessageTitle.in(host_.language), PromptButtons::YesNo, PromptIcon::Question) !=
        PromptAnswer::Yes)
        return;
    ArchiveResult deleted;
    host_.archive([&](ChipArchive& archive) { deleted = archive.Delete(entry.id); });
    if (!deleted.ok())
        ShowFailure(deleted.failure);
    else
        notedEntry_.reset(); // a note typed for it went with it
    Refresh();
}

void ArchiveDialog::CompareEntries()
{
    QList<ArchiveEntry> selected = SelectedEntries();
    if (selected.size() != 2) return;
    // From the older to the newer: what changed since.
    std::sort(selected.begin(), selected.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
        return a.time != b.time ? a.time < b.time : a.id < b.id;
    });
    const auto before = ImageOf(selected[0]);
    // The second image is read only when the first was, so one failure shows one message.
    const auto after = before ? ImageOf(selected[1]) : std::nullopt;
    if (!after) return;
    ShowComparison(CompareArchived({selected[0], *before}, {selected[1], *after}, host_.prompts, host_.language));
}

void ArchiveDialog::CompareWithTheDocument()
{
    // A hidden page control is taken to mean that no document is open.
    if (host_.pages.isHidden()) {
        ShowComparison({{}, NoDocument.in(host_.language)});
        return;
    }
    const auto chosen = SelectedImage();
    if (!chosen) return;
    ShowComparison(CompareWithDocument({chosen->first, chosen->second}, host_.document, host_.documentType(),
                                       host_.prompts, host_.language));
}

void ArchiveDialog::ShowComparison(const Comparison& comparison) { differences_->Show(comparison, host_.language); }

void ArchiveWindowCommand::Run()
{
    // The QPointer is null once a closed window has deleted itself, and a new window is made then.
    if (open_) {
        open_->raise();
        open_->activateWindow();
        return;
    }
    // host_() builds the host anew, with the language and document of this moment.
    open_ = new ArchiveDialog(host_(), &parent_);
    // Shown first: the window is there at once, and fills while the archive is asked.
    open_->show();
    open_->Refresh();
}
