#include "app/SiteQuestion.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr Bilingual Title{"Объект микросхемы", "The chip's site"};
constexpr Bilingual Question{"К какому объекту относится прочитанная микросхема?", "Which site is the chip read of?"};
constexpr Bilingual SearchHint{"Поиск по адресу или адрес нового объекта",
                               "Search by address, or a new site's address"};
constexpr Bilingual DocumentsSite{"объект документа, открытого до чтения",
                                  "the site of the document open before the read"};
constexpr Bilingual NewSite{"Новый объект: %1", "New site: %1"};
constexpr Bilingual NameIt{"&Назвать", "&Name it"};
constexpr Bilingual Skip{"&Пропустить", "&Skip"};

// Where a row of the list keeps its site: the identifier (none on the new site's row) and the name
// the search looks in.
constexpr int SiteRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

class SiteDialog : public QDialog {
public:
    SiteDialog(const SiteProposal& proposal, Language language, QWidget* parent)
            : QDialog(parent), language_(language), search_(new QLineEdit(this)), list_(new QListWidget(this))
    {
        setObjectName(QStringLiteral("SiteQuestion"));
        setWindowTitle(Title.in(language));
        search_->setObjectName(QStringLiteral("SiteSearch"));
        list_->setObjectName(QStringLiteral("SiteList"));
        search_->setPlaceholderText(SearchHint.in(language));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(Question.in(language), this));
        layout->addWidget(search_);
        layout->addWidget(list_);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* name = buttons->addButton(NameIt.in(language), QDialogButtonBox::AcceptRole);
        buttons->addButton(Skip.in(language), QDialogButtonBox::RejectRole);
        name->setDefault(true);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        Fill(proposal);
        QStringList addresses;
        for (const SiteRevision& site : proposal.sites) addresses << site.details.address;
        addresses.removeDuplicates();
        // Completed in the box itself: the list below is the choice, and Enter stays the dialog's.
        auto* completer = new QCompleter(addresses, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        search_->setCompleter(completer);
        connect(search_, &QLineEdit::textChanged, this, &SiteDialog::Filter);
        // The arrows move through the list while the address box keeps the keyboard.
        search_->installEventFilter(this);
        search_->setFocus();
        resize(520, 360);
    }

    SiteAnswer Answer() const
    {
        const QListWidgetItem* chosen = list_->currentItem();
        if (!chosen || chosen->isHidden()) return {};
        if (chosen == newSite_) return {{}, search_->text().trimmed()};
        return {chosen->data(SiteRole).toString()};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter names the site selected at once, an address completed in the box included.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                accept();
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                QCoreApplication::sendEvent(list_, event);
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    void Add(const SiteRevision& site, const QString& reason)
    {
        if (listed_.contains(site.site)) return;
        listed_.append(site.site);
        const QString name = SiteName(site.details, language_);
        auto* item = new QListWidgetItem(reason.isEmpty() ? name : name + QStringLiteral(" — ") + reason, list_);
        item->setData(SiteRole, site.site);
        item->setData(NameRole, name);
    }

    // The proposal first, then the other matches, the document's site and every other site.
    void Fill(const SiteProposal& proposal)
    {
        for (const SiteMatch& match : proposal.matches) Add(match.site, MatchReason(match, language_));
        if (proposal.documentSite) Add(*proposal.documentSite, DocumentsSite.in(language_));
        for (const SiteRevision& site : proposal.sites) Add(site, {});
        newSite_ = new QListWidgetItem(list_);
        newSite_->setHidden(true);
        list_->setCurrentRow(proposal.proposed() ? 0 : -1);
    }

    // The sites whose name holds the text typed, then a new site of that address (last: Enter
    // names an existing site the text finds rather than make a second one).
    void Filter(const QString& text)
    {
        const QString typed = text.trimmed();
        QListWidgetItem* first = nullptr;
        for (int row = 0; row < list_->count(); ++row) {
            QListWidgetItem* item = list_->item(row);
            if (item == newSite_) continue;
            item->setHidden(!item->data(NameRole).toString().contains(typed, Qt::CaseInsensitive));
            if (!item->isHidden() && !first) first = item;
        }
        newSite_->setText(NewSite.in(language_).arg(typed));
        newSite_->setHidden(typed.isEmpty());
        if (!first && !newSite_->isHidden()) first = newSite_;
        list_->setCurrentItem(first);
    }

    Language language_;
    QLineEdit* search_;
    QListWidget* list_;
    QListWidgetItem* newSite_ = nullptr;
    QStringList listed_;
};

} // namespace

SiteAnswer SiteQuestion::ask(const SiteProposal& proposal, Language language)
{
    SiteDialog dialog(proposal, language, parent_);
    const bool named = dialog.exec() == QDialog::Accepted;
    // Asked once the read is over, nothing else gives the keyboard back: the technician goes on
    // typing in the window the read was made from.
    if (parent_) parent_->activateWindow();
    return named ? dialog.Answer() : SiteAnswer{};
}
