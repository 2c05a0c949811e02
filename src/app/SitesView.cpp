/*
 * Lists the archive's sites that match the address search in a table and, for the selected site,
 * fills the detail fields, the version choice, the history table and the key chart from one
 * history read. All archive work goes through the `archive_` callback, which hands over a
 * `ChipArchive`. Any failure is taken from `lastFailure()` and shown as an error prompt. `Refresh`
 * and `SiteSelected` each stamp their call with a counter, so an answer that arrives after a newer
 * call is dropped. `sites_` is kept row for row with the site table, and `SelectedSite` depends on
 * that. Saving writes a revision and then runs `Refresh`, which reselects the site and so reloads
 * its history.
 */
#include "app/SitesView.h"

#include "model/Prompts.h"
#include "model/TypeCatalogue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr Bilingual SearchCaption{"&Найти по адресу:", "Find &by address:"};
constexpr Bilingual AddressCaption{"Адрес объе&кта:", "&Address:"};
constexpr Bilingual EntranceCaption{"Подъезд:", "Entrance:"};
constexpr Bilingual TypeCaption{"Тип:", "Type:"};
constexpr Bilingual NoteCaption{"Заметка:", "Note:"};
constexpr Bilingual SaveCaption{"Сохранить изменения о&бъекта", "Save site chan&ges"};
constexpr Bilingual OpenNewestCaption{"Открыть последню&ю запись", "O&pen newest"};
constexpr Bilingual HistoryCaption{"История: чтения, записи и проверки микросхемы объекта",
                                   "History: every read, write and check of the site's chip"};
constexpr Bilingual VersionsCaption{"Сведения объекта изменены в двух местах: выберите, какие оставить",
                                    "The site's details were changed in two places: pick the version to keep"};
constexpr Bilingual KeepCaption{"Оставить эти с&ведения", "Keep t&hese details"};
constexpr Bilingual InConflict{"%1 (изменено в двух местах)", "%1 (changed in two places)"};
constexpr Bilingual NoAddress{"У объекта должен быть адрес.", "A site needs an address."};
constexpr Bilingual NoEntry{"В архиве ещё нет записей этого объекта.", "The archive holds no entry of this site yet."};

// The order must match `SiteHeaders` and the order of the texts that `Refresh` passes to `SetRow`.
// `SiteColumnCount` sizes the header array.
enum SiteColumn { Address, Entrance, Type, Note, LastSeen, SiteColumnCount };
constexpr std::array<Bilingual, SiteColumnCount> SiteHeaders{{
    {"Адрес", "Address"},
    {"Подъезд", "Entrance"},
    {"Тип домофона", "Controller type"},
    {"Заметка", "Note"},
    {"Последний раз", "Last seen"},
}};

// The order must match `HistoryHeaders` and the texts that `ShowHistory` gives to `SetRow`.
enum HistoryColumn { Time, Operation, Result, Chip, Who, Keys, HistoryColumnCount };
constexpr std::array<Bilingual, HistoryColumnCount> HistoryHeaders{{
    {"Время", "Time"},
    {"Операция", "Operation"},
    {"Итог", "Result"},
    {"Микросхема", "Chip"},
    {"Кто", "Who"},
    {"Ключей", "Keys"},
}};

// The rows are built in the argument list of each `WordsFor` call and used only during that call.
struct Words {
    const QString& id;
    Bilingual words;
};

// The journal's operations and results in the user's words; one the program does not know is
// shown as the archive holds it.
QString WordsFor(const QString& id, std::initializer_list<Words> table, Language language)
{
    // This is a linear search, and the first equal id wins. An id missing from every row, for
    // example one written by a newer program, comes back unchanged.
    for (const Words& row : table)
        if (row.id == id) return row.words.in(language);
    return id;
}

QString OperationText(const QString& operation, Language language)
{
    return WordsFor(operation,
                    {{JournalOperation::Read, {"чтение", "read"}},
                     {JournalOperation::Write, {"запись", "write"}},
                     {JournalOperation::Check, {"проверка", "check"}},
                     {JournalOperation::OtherSite,
                      {"вопрос о записи документа другого объекта", "question: a document of another site"}}},
                    language);
}

QString ResultText(const QString& result, Language language)
{
    return WordsFor(result,
                    {{JournalResult::Done, {"выполнено", "done"}},
                     {JournalResult::Failed, {"не удалось", "failed"}},
                     {JournalResult::Stopped, {"остановлено", "stopped"}},
                     {JournalResult::Confirmed, {"записать: да", "write: yes"}},
                     {JournalResult::Refused, {"записать: нет", "write: no"}},
                     {ArchiveCheck::Matched, {"совпадает", "matched"}},
                     {ArchiveCheck::Differs, {"отличается", "differs"}}},
                    language);
}

QString TimeText(const QDateTime& time)
{
    // An invalid time gives an empty cell. For example, a site with no `LastSeen` entry gets a
    // default `QDateTime` from `value()`.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QString WhoText(const QString& technician, const QString& login)
{
    // With a technician the cell reads as the name followed by the login in brackets. Without one
    // it is just the login.
    if (technician.isEmpty()) return login;
    return QStringLiteral("%1 (%2)").arg(technician, login);
}

// `headers` is taken as `auto`, so either `std::array` of captions fits, and its size sets the
// column count. The tables are read-only and select one whole row at a time.
QTableWidget* Table(const char* name, const auto& headers, Language language, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    QStringList captions;
    for (const Bilingual& header : headers) captions << header.in(language);
    table->setHorizontalHeaderLabels(captions);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The tooltip repeats the text, so a cell cut off by its column width can still be read. Only as
// many cells as there are texts are filled.
void SetRow(QTableWidget* table, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setToolTip(texts[column]);
        table->setItem(row, column, item);
    }
}

} // namespace

// The constructor itself reads no sites; the table fills only when `Refresh` runs.
SitesView::SitesView(ArchiveAccess archive, Prompts& prompts, Language language,
                     std::function<void(const ArchiveEntry&)> open, QWidget* parent)
        : QWidget(parent), archive_(std::move(archive)), prompts_(prompts), language_(language), open_(std::move(open))
{
    setObjectName(QStringLiteral("SitesView"));
    const auto label = [this](const Bilingual& caption, QWidget* buddy = nullptr) {
        auto* shown = new QLabel(caption.in(language_), this);
        shown->setBuddy(buddy);
        return shown;
    };
    const auto lineEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    // `action` is a member pointer called on this view. With auto-default off, pressing Enter in a
    // line edit does not press these buttons.
    const auto button = [this](const char* name, const Bilingual& caption, void (SitesView::*action)()) {
        auto* made = new QPushButton(caption.in(language_), this);
        made->setObjectName(QLatin1String(name));
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return made;
    };

    search_ = lineEdit("SiteSearch");
    search_->setClearButtonEnabled(true);
    // Every change to the text, the clear button included, reads the sites again.
    connect(search_, &QLineEdit::textChanged, this, &SitesView::Refresh);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(label(SearchCaption, search_));
    searchRow->addWidget(search_, 1);

    siteTable_ = Table("SiteList", SiteHeaders, language_, this);
    for (const auto& [column, width] :
         {std::pair{Address, 220}, std::pair{Entrance, 70}, std::pair{Type, 200}, std::pair{Note, 260}})
        siteTable_->setColumnWidth(column, width);
    connect(siteTable_, &QTableWidget::itemSelectionChanged, this, &SitesView::SiteSelected);
    // The first click of a double-click has already selected the row, so `history_` belongs to the
    // clicked site by then.
    connect(siteTable_, &QTableWidget::cellDoubleClicked, this, &SitesView::OpenNewest);

    address_ = lineEdit("SiteAddress");
    entrance_ = lineEdit("SiteEntrance");
    note_ = lineEdit("SiteNote");
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("SiteType"));
    // The empty first item stands for a site with no type, because `findText` of an empty type
    // finds index 0.
    type_->addItem(QString());
    for (const TDeviceType type : AllDeviceTypes) type_->addItem(TypeText(type));
    saveDetails_ = button("SiteSaveDetails", SaveCaption, &SitesView::SaveDetails);
    auto* detailsRow = new QHBoxLayout;
    detailsRow->addWidget(label(AddressCaption, address_));
    detailsRow->addWidget(address_, 3);
    detailsRow->addWidget(label(EntranceCaption));
    detailsRow->addWidget(entrance_, 1);
    detailsRow->addWidget(label(TypeCaption));
    detailsRow->addWidget(type_, 2);
    detailsRow->addWidget(label(NoteCaption));
    detailsRow->addWidget(note_, 3);
    detailsRow->addWidget(saveDetails_);

    versions_ = new VersionChoice("SiteVersions", VersionsCaption, KeepCaption, language_, this);
    // The index is checked because the choice can be older than `history_`. The chosen head's
    // details are put in the fields and saved; with two or more heads, `SaveDetails` writes even
    // unchanged text.
    connect(versions_, &VersionChoice::keep, this, [this](int index) {
        if (!history_ || index >= history_->heads.size()) return;
        ShowDetails(history_->heads[index].details);
        SaveDetails();
    });

    historyTable_ = Table("SiteHistory", HistoryHeaders, language_, this);
    for (const auto& [column, width] : {std::pair{Time, 130}, std::pair{Operation, 110}, std::pair{Result, 90},
                                        std::pair{Chip, 70}, std::pair{Who, 180}})
        historyTable_->setColumnWidth(column, width);
    openNewest_ = button("SiteOpenNewest", OpenNewestCaption, &SitesView::OpenNewest);
    auto* historyHeading = new QHBoxLayout;
    historyHeading->addWidget(label(HistoryCaption), 1);
    historyHeading->addWidget(openNewest_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(siteTable_, 2);
    layout->addLayout(detailsRow);
    layout->addWidget(versions_);
    layout->addLayout(historyHeading);
    keyChart_ = new KeyCountChart(language_, this);
    auto* historyRow = new QHBoxLayout;
    historyRow->addWidget(historyTable_, 3);
    historyRow->addWidget(keyChart_, 1);
    layout->addLayout(historyRow, 3);
    // No row is selected yet, so this disables the detail fields, clears them and empties the
    // history.
    SiteSelected();
}

void SitesView::ShowFailure(const QString& text)
{
    prompts_.message(text, ErrorTitle.in(language_), PromptButtons::Ok, PromptIcon::Error);
}

std::optional<QString> SitesView::SelectedSite() const
{
    const QList<QTableWidgetItem*> selected = siteTable_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    // The table row doubles as an index into `sites_`, which `Refresh` rebuilds together with the
    // rows.
    return sites_[selected.constFirst()->row()].site;
}

void SitesView::Refresh()
{
    // The selection is taken before the table is cleared, so the same site can be selected again
    // below.
    const std::optional<QString> wasSelected = SelectedSite();
    const QString addressText = search_->text().trimmed();
    std::optional<QList<SiteRevision>> listed;
    std::optional<QSet<QString>> inConflict;
    std::optional<QHash<QString, QDateTime>> lastSeen;
    QString failure;
    // If another `Refresh` starts while the archive is asked, it raises `searches_`, and this call
    // returns without touching the table.
    const int search = ++searches_;
    archive_([&](ChipArchive& archive) {
        SiteStore store(archive);
        // Each read runs only when the one before it succeeded. `lastSeen` is therefore set only
        // if all three succeeded, and any failure leaves it empty.
        listed = store.List(addressText);
        if (listed) inConflict = store.InConflict();
        if (inConflict) lastSeen = store.LastSeen();
        if (!lastSeen) failure = archive.lastFailure();
    });
    if (search != searches_) return;
    {
        // Clearing the table and selecting a row would each emit a selection change. Blocking them
        // means the history is read once, at `SiteSelected` below.
        const QSignalBlocker quiet(siteTable_);
        siteTable_->clearContents();
        // After a failed read the list is emptied rather than left showing the old rows.
        sites_ = lastSeen ? *listed : QList<SiteRevision>{};
        siteTable_->setRowCount(int(sites_.size()));
        for (int row = 0; row < sites_.size(); ++row) {
            const SiteRevision& site = sites_[row];
            const SiteDetails& details = site.details;
            SetRow(
                siteTable_, row,
                {details.address, details.entrance, details.type,
                 inConflict->contains(site.site) ? InConflict.in(language_).arg(details.note).trimmed() : details.note,
                 TimeText(lastSeen->value(site.site))});
            // A site that the new search no longer lists leaves no row selected.
            if (wasSelected == site.site) siteTable_->selectRow(row);
        }
    }
    SiteSelected();
    if (!failure.isEmpty()) ShowFailure(failure);
}

void SitesView::SiteSelected()
{
    const std::optional<QString> site = SelectedSite();
    QString failure;
    const int selection = ++selections_;
    std::optional<SiteHistory> history;
    // With no site there is no archive call, and `history` stays empty.
    if (site)
        archive_([&](ChipArchive& archive) {
            history = SiteStore(archive).History(*site);
            if (!history) failure = archive.lastFailure();
        });
    // As in `Refresh`, a newer selection made while the archive was asked wins.
    if (selection != selections_) return;
    history_ = std::move(history);
    // The details can be edited only when the site has at least one revision.
    const bool shown = history_ && !history_->revisions.isEmpty();
    for (QWidget* field : std::initializer_list<QWidget*>{address_, entrance_, type_, note_, saveDetails_})
        field->setEnabled(shown);
    // The first head is both what the fields show and what `SaveDetails` compares the typed text
    // against.
    ShowDetails(shown ? history_->heads.constFirst().details : SiteDetails{});
    QList<VersionChoice::Version> versions;
    if (shown)
        for (const SiteRevision& head : history_->heads) {
            const SiteDetails& details = head.details;
            QStringList said{SiteName(details, language_), details.type, details.note};
            // Empty parts are removed before joining, so no separator is doubled. For example, a
            // name "X", no type and a note "n" give "X; n".
            said.removeAll(QString());
            versions.append({said.join(QStringLiteral("; ")), head.time, head.technician, head.login});
        }
    versions_->Show(versions);
    ShowHistory();
    if (!failure.isEmpty()) ShowFailure(failure);
}

void SitesView::ShowDetails(const SiteDetails& details)
{
    address_->setText(details.address);
    entrance_->setText(details.entrance);
    note_->setText(details.note);
    // A type missing from the combo box is added so it stays selected rather than being lost on
    // save. Added types stay in the box.
    if (type_->findText(details.type) < 0) type_->addItem(details.type); // a type of a newer program
    type_->setCurrentIndex(type_->findText(details.type));
}

void SitesView::ShowHistory()
{
    const QList<SiteEvent> events = history_ ? history_->events : QList<SiteEvent>{};
    historyTable_->clearContents();
    historyTable_->setRowCount(int(events.size()));
    for (int row = 0; row < events.size(); ++row) {
        const JournalEntry& operation = events[row].operation;
        const std::optional<int> keys = events[row].keys;
        SetRow(historyTable_, row,
               {TimeText(operation.time), OperationText(operation.operation, language_),
                ResultText(operation.result, language_), operation.chip, WhoText(operation.technician, operation.login),
                keys ? QString::number(*keys) : QString()});
    }
    QList<KeyCountChart::Point> counts;
    // Only events that have a key count become chart points, each point being that event's time
    // and count.
    for (const SiteEvent& event : events)
        if (event.keys) counts.append({event.operation.time, *event.keys});
    keyChart_->Show(counts);
    openNewest_->setEnabled(history_ && !history_->entries.isEmpty());
}

SiteDetails SitesView::TypedDetails() const
{
    // The type is not trimmed, because it comes from the combo box's own items.
    return {address_->text().trimmed(), entrance_->text().trimmed(), type_->currentText(), note_->text().trimmed()};
}

void SitesView::SaveDetails()
{
    const std::optional<QString> site = SelectedSite();
    // With no site or no revision there is nothing to revise, and the fields are disabled then
    // anyway.
    if (!site || !history_ || history_->revisions.isEmpty()) return;
    const SiteDetails details = TypedDetails();
    if (details.address.isEmpty()) {
        ShowFailure(NoAddress.in(language_));
        return;
    }
    const SiteDetails& shown = history_->heads.constFirst().details;
    const bool unchanged = details.address == shown.address && details.entrance == shown.entrance &&
                           details.type == shown.type && details.note == shown.note;
    // With two or more heads even unchanged text is written, so the new revision follows every
    // version and the conflict ends.
    if (unchanged && history_->heads.size() < 2) return; // nothing to keep
    std::optional<SiteRevision> revised;
    QString failure;
    archive_([&](ChipArchive& archive) {
        revised = SiteStore(archive).Revise(*site, details);
        if (!revised) failure = archive.lastFailure();
    });
    if (!revised) {
        ShowFailure(failure); // the typed details stay in the fields
        return;
    }
    // `Refresh` keeps the site selected, and its `SiteSelected` reloads the history with the new
    // revision.
    Refresh();
}

void SitesView::OpenNewest()
{
    // `history_` is empty when no site is selected or the history read failed.
    if (!history_) return;
    if (history_->entries.isEmpty()) {
        prompts_.message(NoEntry.in(language_), MessageTitle.in(language_), PromptButtons::Ok, PromptIcon::Information);
        return;
    }
    // The first of the history's entries is the one opened.
    open_(history_->entries.constFirst());
}
