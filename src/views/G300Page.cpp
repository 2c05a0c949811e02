/*
 * Builds one G300 page from a spec. The spec's family supplies the table, the three masked fields
 * and the configuration group. The spec supplies the field label names, the label texts and
 * whether the list organisation box is disabled. The group's first two boxes are the list
 * organisation and beep boxes. The beep box is enabled only while list organisation is checked,
 * set again after each click on it and after each fill. RunFill ignores its argument, fills table,
 * fields and boxes, then writes labels.
 */
#include "views/G300Page.h"

#include "model/PageFamilyRows.h"
#include "views/ConfigCheckBox.h"
#include "views/MaskEdit.h"
#include "views/PageParts.h"

#include <QLabel>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr Bilingual ServicePassword{"Пароль сервисный", "Service password"};
constexpr Bilingual SystemPassword{"Пароль системный", "System password"};
constexpr Bilingual GeneralCode{"Общий код", "General code"};
constexpr Bilingual Configuration{"Конфигурация", "Configuration"};

constexpr std::array<LabelText, 4> DS1996Labels{{
    {"Label12", ServicePassword},
    {"Label13", SystemPassword},
    {"Label15", GeneralCode},
    {"GroupBox5", Configuration},
}};
constexpr std::array<LabelText, 4> DS1995Labels{{
    {"Label16", ServicePassword},
    {"Label17", SystemPassword},
    {"Label18", GeneralCode},
    {"GroupBox6", Configuration},
}};

constexpr G300PageSpec DS1996Spec{Fill::G300, {"Label12", "Label13", "Label15"}, DS1996Labels, false};
constexpr G300PageSpec DS1995Spec{Fill::G300DS1995, {"Label16", "Label17", "Label18"}, DS1995Labels, true};
// The constructor indexes the family's fields by label position, so the counts must match at
// compile time.
static_assert(PageFamilyRow(Fill::G300).fields.size() == DS1996Spec.fieldLabels.size() &&
                  PageFamilyRow(Fill::G300DS1995).fields.size() == DS1995Spec.fieldLabels.size(),
              "each field of a G300 family has its label on the page");

} // namespace

const G300PageSpec& G300Page::DS1996() { return DS1996Spec; }
const G300PageSpec& G300Page::DS1995() { return DS1995Spec; }

G300Page::G300Page(const G300PageSpec& spec, PageId id, Session& session, QWidget* parent)
        : Page(id, session, parent), spec_(spec)
{
    const PageFamily& family = PageFamilyOf(spec.family);
    QWidget* content = Content();
    table_ = AddGrid(family.tables.front().table, content);
    table_->setFixedWidth(table_->FitToContent());

    auto* fields = new QGridLayout;
    for (std::size_t i = 0; i < spec.fieldLabels.size(); ++i)
        AddMaskField(*fields, static_cast<int>(i), family.fields[i].field, spec.fieldLabels[i], content);
    fields->setColumnStretch(2, 1);

    group_ = new ConfigGroup(family.configuration, session_, content);
    // The boxes are taken by position, so the family's configuration must list list organisation
    // first and beep second.
    listOrganisation_ = group_->Boxes()[0];
    beep_ = group_->Boxes()[1];
    listOrganisation_->setDisabled(spec.listOrganisationFixed);
    listOrganisation_->SetAfterClick([this](bool) { EnableBeepBox(); });

    auto* side = new QVBoxLayout;
    side->addLayout(fields);
    side->addWidget(group_);
    side->addStretch(1);

    auto* layout = new QHBoxLayout(content);
    layout->addWidget(table_);
    layout->addLayout(side, 1);
}

void G300Page::RunFill(Fill)
{
    table_->Fill();
    ShowFields();
    group_->ShowFromRecord();
    WriteLabels(*this, spec_.labels, session_.CurrentLanguage());
    // Needed after the fill: a fill sets the box state without running click rules, so the
    // after-click rule does not fire.
    EnableBeepBox();
}

void G300Page::EnableBeepBox() { beep_->setEnabled(listOrganisation_->isChecked()); }
