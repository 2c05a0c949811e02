/*
 * Looks a typed or presented key up in the record and lets the user jump to each place that holds
 * it. Every change of the key box runs Search, which looks only once six characters are there and
 * a page type is current. Search fills places_ and the list rows in the same order. Enter in the
 * box, or activating a row, hands the matching place to SelectPlace through ShowPlace. TakeKey
 * writes key text and Search reads it in the same byte order, which both take from Order.
 */
#include "app/FindKeyDialog.h"

#include "app/PlaceSelection.h"
#include "session/Session.h"
#include "model/TextForms.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int TypedKeyLength = 6; // the key as a cell shows it, without the spaces

constexpr Bilingual FindTitle{"Найти ключ", "Find key"};
constexpr Bilingual KeyPrompt{"&Ключ (6 шестнадцатеричных знаков) или поднесите ключ к считывателю:",
                              "&Key (6 hexadecimal characters), or present the key to the reader:"};
constexpr Bilingual NotFound{"Ключ не найден", "The key was not found"};
constexpr Bilingual FoundIn{"Найдено мест: %1", "Places found: %1"};
constexpr Bilingual EmptyMark{"FFFFFF — отметка пустого слота, а не ключ", "FFFFFF marks an empty slot and is no key"};
constexpr Bilingual CloseCaption{"&Закрыть", "&Close"};

} // namespace

FindKeyDialog::FindKeyDialog(Session& session, const PageLookup& pages, QWidget* parent)
        : QDialog(parent), session_(session), pages_(pages), prompt_(new QLabel(this)), keyBox_(new QLineEdit(this)),
          placeList_(new QListWidget(this)), summary_(new QLabel(this))
{
    setObjectName(QStringLiteral("FindKeyDialog"));
    keyBox_->setObjectName(QStringLiteral("FindKeyBox"));
    placeList_->setObjectName(QStringLiteral("FindKeyPlaces"));
    summary_->setObjectName(QStringLiteral("FindKeySummary"));
    // The length cap and the validator together keep the box to hex digits, at most six; Search
    // still checks for exactly six before it converts the text to bytes.
    keyBox_->setMaxLength(TypedKeyLength);
    keyBox_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), keyBox_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close_ = buttons->button(QDialogButtonBox::Close);
    close_->setObjectName(QStringLiteral("FindKeyClose"));
    // Enter in the key box goes to the place found, not to Close.
    close_->setAutoDefault(false);
    prompt_->setBuddy(keyBox_);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* part : std::initializer_list<QWidget*>{prompt_, keyBox_, placeList_, summary_, buttons})
        layout->addWidget(part);
    connect(keyBox_, &QLineEdit::textChanged, this, &FindKeyDialog::Search);
    connect(keyBox_, &QLineEdit::returnPressed, this, [this] { ShowPlace(placeList_->currentRow()); });
    connect(placeList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPlace(placeList_->row(item)); });
    resize(520, 360);
}

// Falls back to ThirdByteFirst when no type is current or the page has no tables; otherwise the
// order of the page's first table decides for the whole dialog.
KeyTextOrder FindKeyDialog::Order() const
{
    // Keys are typed as the page's tables show them.
    const std::optional<TDeviceType> type = session_.CurrentType();
    const auto tables = type ? PageTables(*type, session_.SmallIButton()) : std::span<const TableTerm>{};
    return tables.empty() ? KeyTextOrder::ThirdByteFirst : TableSpecOf(tables.front().table).order;
}

void FindKeyDialog::ApplyLanguage()
{
    const Language language = session_.CurrentLanguage();
    setWindowTitle(FindTitle.in(language));
    prompt_->setText(KeyPrompt.in(language));
    close_->setText(CloseCaption.in(language));
}

void FindKeyDialog::Open(std::optional<KeyBytes> key)
{
    // The captions are set on each opening, so a language changed while the dialog was closed
    // shows here.
    ApplyLanguage();
    // Without a key, Search runs here so the list matches the current record and page even when
    // the box keeps its old text.
    if (key)
        TakeKey(*key);
    else
        Search();
    show();
    raise();
    activateWindow();
    keyBox_->setFocus();
    keyBox_->selectAll();
}

bool FindKeyDialog::TakeKeyWhileOpen(KeyBytes key)
{
    // False tells the caller the dialog did not take the key.
    if (!isVisible()) return false;
    TakeKey(key);
    return true;
}

void FindKeyDialog::TakeKey(KeyBytes key)
{
    // The three key bytes fill a slot whose fourth byte is 0xFF, so the slot text functions can
    // render them.
    const KeySlot slot{{key[0], key[1], key[2], 0xFF}};
    QString text = Order() == KeyTextOrder::Stored ? StoredOrderKeyText(slot) : KeyText(slot);
    // The spaces those functions put between bytes are removed to fit the six-character box, and
    // the new text runs Search through textChanged.
    keyBox_->setText(text.remove(QLatin1Char(' ')));
}

void FindKeyDialog::Search()
{
    placeList_->clear();
    places_.clear();
    summary_->clear();
    const std::optional<KeyBytes> key =
        keyBox_->text().size() == TypedKeyLength ? TypedKeyOf(keyBox_->text(), Order()) : std::nullopt;
    const std::optional<TDeviceType> type = session_.CurrentType();
    if (!key || !type) return;
    const Language language = session_.CurrentLanguage();
    // The empty-slot mark gets a notice instead of a search, and the list stays empty.
    if (*key == KeyBytes{0xFF, 0xFF, 0xFF}) {
        summary_->setText(EmptyMark.in(language));
        return;
    }
    // ShowPlace maps a list row back to its place by index, so places_ must keep the order the
    // rows are added in.
    places_ = FindKey(session_.Store(), *type, *key, session_.SmallIButton());
    for (const KeyPlace& place : places_) placeList_->addItem(KeyPlaceText(place, language));
    summary_->setText(places_.empty() ? NotFound.in(language) : FoundIn.in(language).arg(places_.size()));
    // Selecting the first row lets Enter in the key box go straight to it.
    if (!places_.empty()) placeList_->setCurrentRow(0);
}

void FindKeyDialog::ShowPlace(int row)
{
    // currentRow is -1 when the list is empty, and Enter can come then; the bounds check ignores
    // such a row.
    if (row < 0 || row >= static_cast<int>(places_.size())) return;
    const KeyPlace& place = places_[static_cast<std::size_t>(row)];
    // The dialog steps aside for the page, whose keyboard then is on the place, ready to delete it.
    if (SelectPlace(pages_, place.place, place.cell)) hide();
}
