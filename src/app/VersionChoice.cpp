/*
 * Lists the competing versions of a text, one per line as text, author and local time. It emits
 * keep with the chosen row when Keep is pressed or a line is activated. Show() refills the list
 * each time and keeps the widget hidden unless at least two versions came.
 */
#include "app/VersionChoice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr Bilingual VersionLine{"%1 — %2, %3", "%1 — %2, %3"};
constexpr Bilingual Author{"%1 (логин %2)", "%1 (login %2)"};

QString AuthorText(const VersionChoice::Version& version, Language language)
{
    // Without a technician only the login shows. With both, for example technician T and login t,
    // the English line reads "T (login t)".
    if (version.technician.isEmpty()) return version.login;
    return Author.in(language).arg(version.technician, version.login);
}

} // namespace

VersionChoice::VersionChoice(const char* name, const Bilingual& heading, const Bilingual& keepCaption,
                             Language language, QWidget* parent)
        : QWidget(parent), language_(language)
{
    heading_ = new QLabel(heading.in(language), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QLatin1String(name));
    // The list is at most four lines high; further versions scroll.
    list_->setMaximumHeight(list_->fontMetrics().lineSpacing() * 4);
    keepButton_ = new QPushButton(keepCaption.in(language), this);
    keepButton_->setObjectName(QLatin1String(name) + QStringLiteral("Keep"));
    keepButton_->setAutoDefault(false);
    connect(keepButton_, &QPushButton::clicked, this, [this] {
        // With no row current, currentRow() is -1 and nothing is emitted.
        if (list_->currentRow() >= 0) emit keep(list_->currentRow());
    });
    connect(list_, &QListWidget::itemActivated, this, [this] { emit keep(list_->currentRow()); });
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(list_, 1);
    row->addWidget(keepButton_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading_);
    layout->addLayout(row);
    hide();
}

void VersionChoice::Show(const QList<Version>& versions)
{
    list_->clear();
    setVisible(versions.size() > 1);
    if (versions.size() < 2) return;
    for (const Version& version : versions)
        list_->addItem(
            VersionLine.in(language_).arg(version.text, AuthorText(version, language_),
                                          version.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    // Rows keep the order they were given in, and the first row is selected.
    list_->setCurrentRow(0);
}
