/*
 * Builds the PKU618 page: the key table on top, and below it three parts packed to the left. These
 * are the system area (concierge field and read-only master-key field), the configuration group
 * with the lock time spin, and a fixed caption. ShowPKU618Page refills the table, the fields, the
 * boxes in table order, the spin and the labels.
 */
#include "views/PKU618Page.h"

#include "views/MaskEdit.h"
#include "views/PageParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr std::array<LabelText, 4> Labels{{
    {"GroupBox4", {"Системная область", "System area"}},
    {"GroupBox2", {"Конфигурация", "Configuration"}},
    {"Label11", {"Номер квартиры консьержа", "apartment number for concierge call"}},
    {"Label14", {"Мастер-ключ", "Master-key"}},
}};

} // namespace

PKU618Page::~PKU618Page() = default;

PKU618Page::PKU618Page(PageId id, Session& session, QWidget* parent) : Page(id, session, parent)
{
    QWidget* content = Content();
    SGrid5 = AddGrid(TableId::SGrid5, content);
    SGrid5->FitToContent(); // thirty keys are wider than the window: the table scrolls

    auto* systemArea = new QGroupBox(content);
    systemArea->setObjectName(QStringLiteral("GroupBox4"));
    auto* systemLayout = new QGridLayout(systemArea);
    AddMaskField(*systemLayout, 0, FieldId::MaskEdit7, "Label11", systemArea);
    // Registered with the page, so ShowFields writes the master key into it. Entering it makes it
    // the receiver of captured keys of the PKU618 family.
    QLineEdit* Edit3 = AddMasterKeyField(PageFamilyOf(Fill::PKU618), systemArea);
    systemLayout->addWidget(NamedLabel("Label14", systemArea), 1, 0);
    systemLayout->addWidget(Edit3, 1, 1);

    GroupBox2 = new ConfigGroup(PageFamilyOf(Fill::PKU618).configuration, session_, content);
    auto* lockTime = new QGridLayout;
    spins_ = std::make_unique<SettingSpins>(PageFamilyOf(Fill::PKU618).spins, *lockTime, 0, session_, GroupBox2);
    lockTime->setColumnStretch(2, 1);
    static_cast<QVBoxLayout*>(GroupBox2->layout())->addLayout(lockTime);

    // Label29 is not in Labels, so its text is set only here and does not change with the
    // language.
    QLabel* caption = NamedLabel("Label29", content);
    caption->setText(QStringLiteral("PKU618"));

    auto* below = new QHBoxLayout;
    below->addWidget(systemArea);
    below->addWidget(GroupBox2);
    below->addWidget(caption, 0, Qt::AlignTop);
    // The trailing stretch keeps the three parts at their natural widths on the left.
    below->addStretch(1);

    auto* layout = new QVBoxLayout(content);
    layout->addWidget(SGrid5, 1);
    layout->addLayout(below);
}

void PKU618Page::ShowPKU618Page()
{
    SGrid5->Fill();
    ShowFields();
    GroupBox2->ShowFromRecord();
    spins_->Show();
    // WriteLabels touches only the names in Labels; the spin's label gets its text from
    // spins_->Show.
    WriteLabels(*this, Labels, session_.CurrentLanguage());
}
