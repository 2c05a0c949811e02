/*
 * Builds a key list page from a spec. The family's first table becomes the list on the left. The
 * side column holds an optional bold fixed caption, then the master key field if the family has
 * one, then the guard key table if the family has a second table. The spec's labels are used by
 * position: master key, guard keys, and a third label set above the list. RunFill ignores its
 * argument. It fills the list and any guard table, shows the fields, and rewrites the spec's
 * labels in the current language.
 */
#include "views/KeyListPage.h"

#include "views/PageParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr std::array<LabelText, 3> LMR702Labels{{
    {"Label7", {"Мастер-ключ", "Master-key"}},
    {"Label6", {"Ключи охраны", "Guard keys"}},
    {"Label8", {"Индивидуальные ключи", "Individual keys"}},
}};
constexpr std::array<LabelText, 2> LMR70x2680Labels{{
    {"Label26", {"МАСТЕР-КЛЮЧ", "MASTER-KEY"}},
    {"Label27", {"ключи охраны", "guard keys"}},
}};

const KeyListPageSpec LMR702Spec{Fill::LMR702, LMR702Labels, nullptr, nullptr};
const KeyListPageSpec LMR70x2680Spec{Fill::LMR70x2680, LMR70x2680Labels, "Label28", "LMR70\u0445-2680"};
// No labels here, so no label widgets are made and no fill writes any.
const KeyListPageSpec PKU630XESpec{Fill::PKU630XE, {}, "Label35", "PKU630XE"};

} // namespace

const KeyListPageSpec& KeyListPage::LMR702() { return LMR702Spec; }
const KeyListPageSpec& KeyListPage::LMR70x2680() { return LMR70x2680Spec; }
const KeyListPageSpec& KeyListPage::PKU630XE() { return PKU630XESpec; }

KeyListPage::KeyListPage(const KeyListPageSpec& spec, PageId id, Session& session, QWidget* parent)
        : Page(id, session, parent), spec_(spec)
{
    const PageFamily& family = PageFamilyOf(spec.family);
    QWidget* content = Content();
    list_ = AddGrid(family.tables.front().table, content);
    list_->setFixedWidth(list_->FitToContent());

    auto* side = new QVBoxLayout;
    // The caption is written once here and never rewritten: it is not among the labels a fill
    // writes.
    if (spec.fixedCaptionLabel) {
        QLabel* caption = NamedLabel(spec.fixedCaptionLabel, content);
        caption->setText(QString::fromUtf8(spec.fixedCaption));
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        side->addWidget(caption);
    }
    // The labels of the table have no fixed place in the table: they go beside the controls.
    QLabel* listLabel = nullptr;
    QLabel* masterLabel = nullptr;
    QLabel* guardLabel = nullptr;
    // The labels are taken by position: the first names the master key, the second the guard keys,
    // and any third the list.
    if (!spec.labels.empty()) {
        masterLabel = NamedLabel(spec.labels[0].name, content);
        guardLabel = NamedLabel(spec.labels[1].name, content);
        if (spec.labels.size() > 2) listLabel = NamedLabel(spec.labels[2].name, content);
    }
    // The master key label goes directly above its field.
    if (family.masterKey) {
        side->addWidget(masterLabel);
        side->addWidget(AddMasterKeyField(family, content));
    }
    // Only a family with a second table gets a guard table; otherwise the member stays null, and
    // RunFill checks it.
    if (family.tables.size() > 1) {
        guardKeys_ = AddGrid(family.tables[1].table, content);
        guardKeys_->setFixedWidth(guardKeys_->FitToContent());
        side->addWidget(guardLabel);
        side->addWidget(guardKeys_, 1);
    }
    side->addStretch();

    auto* listColumn = new QVBoxLayout;
    if (listLabel) listColumn->addWidget(listLabel);
    listColumn->addWidget(list_, 1);

    auto* layout = new QHBoxLayout(content);
    layout->addLayout(listColumn);
    layout->addLayout(side);
    // The trailing stretch keeps both columns packed at the left of a wide window.
    layout->addStretch(1);
}

void KeyListPage::RunFill(Fill)
{
    list_->Fill();
    if (guardKeys_) guardKeys_->Fill();
    ShowFields();
    WriteLabels(*this, spec_.labels, session_.CurrentLanguage());
}
