/*
 * Builds the apartment page: a record grid on the left, and on the right three masked fields above
 * a configuration group that holds check boxes, a system key table and setting spins. All widgets
 * are built once, the group from the T150 family's configuration and the spins from the PKU512T
 * family. RunFill shows PKU512T for that fill and T150 for any other. ShowPage then shows or hides
 * the system key controls, fills the grids, fields and boxes, and writes the labels in the
 * session's language. ShowTabSheet1Configuration hides the group when the current device type
 * shows no configuration, and refreshes only the boxes still visible.
 */
#include "views/ApartmentPage.h"

#include "model/ControllerTypes.h"
#include "model/PageFamilyRows.h"
#include "views/MaskEdit.h"
#include "views/PageParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr std::array<LabelText, 4> Labels{{
    {"Label1", {"Пароль сервисный", "service password"}},
    {"Label25", {"Пароль системный", "system password"}},
    {"Label3", {"Общий код", "general code"}},
    {"GroupBox3", {"Конфигурация", "Configuration"}},
}};
constexpr LabelText SystemKeysLabel{"Label31", {"Системные ключи", "System keys"}};

// The unlocked-state box also stores the lock opening time.
constexpr const char* LockTimeBox = "CB4";
// Checked at compile time: the constructor looks this box up by name in the T150 configuration, so
// the lookup always finds it.
static_assert(HasBox(PageFamilyRow(Fill::T150).configuration, LockTimeBox));

} // namespace

ApartmentPage::ApartmentPage(PageId id, Session& session, QWidget* parent) : Page(id, session, parent)
{
    QWidget* content = Content();
    SGrid1 = AddGrid(TableId::SGrid1, content);
    // The grid keeps its content width, so any extra width goes to the side column.
    SGrid1->setFixedWidth(SGrid1->FitToContent());

    auto* fields = new QGridLayout;
    AddMaskField(*fields, 0, FieldId::MaskEdit1, "Label1", content);
    AddMaskField(*fields, 1, FieldId::MaskEdit2, "Label25", content);
    AddMaskField(*fields, 2, FieldId::MaskEdit3, "Label3", content);
    // The empty third column takes the spare width, keeping labels and fields packed at the left.
    fields->setColumnStretch(2, 1);

    GroupBox3 = new ConfigGroup(PageFamilyOf(Fill::T150).configuration, session_, content);
    CB4 = GroupBox3->Box(LockTimeBox);
    CB4->SetAfterClick([this](bool checked) { CB4Click(checked); });

    StringGrid1 = AddGrid(TableId::StringGrid1, GroupBox3);
    // The table's height is all its rows plus the frame on both sides, so it never scrolls; e.g. 4
    // rows of 22 pixels with a 1-pixel frame give 90.
    StringGrid1->setFixedSize(StringGrid1->FitToContent(),
                              StringGrid1->rowHeight(0) * StringGrid1->rowCount() + 2 * StringGrid1->frameWidth());
    // The system key table takes no typing: a key only makes it repaint.
    StringGrid1->SetKeyHandler([this](QKeyEvent&, KeyPhase) {
        StringGrid1->viewport()->update();
        return false;
    });
    auto* settings = new QGridLayout;
    systemKeysLabel_ = NamedLabel(SystemKeysLabel.name, GroupBox3);
    settings->addWidget(systemKeysLabel_, 0, 0, Qt::AlignTop);
    settings->addWidget(StringGrid1, 0, 1);
    // Built from the PKU512T family's spins only; ShowPage just hides or shows them.
    spins_ = std::make_unique<SettingSpins>(PageFamilyOf(Fill::PKU512T).spins, *settings, 1, session_, GroupBox3);
    settings->setColumnStretch(2, 1);
    // Assumes the group lays out its boxes in a vertical box layout; the settings go below them.
    static_cast<QVBoxLayout*>(GroupBox3->layout())->addLayout(settings);

    // The fields keep their place at the top whether or not the configuration group shows.
    auto* side = new QVBoxLayout;
    side->addLayout(fields);
    side->addWidget(GroupBox3);
    side->addStretch(1);

    auto* layout = new QHBoxLayout(content);
    layout->addWidget(SGrid1);
    layout->addLayout(side, 1);
}

ApartmentPage::~ApartmentPage() = default;

void ApartmentPage::RunFill(Fill fill)
{
    // Any fill other than PKU512T, T150 included, shows the T150 family.
    if (fill == Fill::PKU512T)
        ShowPKU512TPage();
    else
        ShowT150Page();
}

void ApartmentPage::ShowT150Page() { ShowPage(PageFamilyOf(Fill::T150)); }

void ApartmentPage::ShowPKU512TPage() { ShowPage(PageFamilyOf(Fill::PKU512T)); }

void ApartmentPage::ShowPage(const PageFamily& family)
{
    // The system keys and their settings show with the family that has them.
    const bool systemKeys = !family.spins.empty();
    StringGrid1->setHidden(!systemKeys);
    systemKeysLabel_->setHidden(!systemKeys);
    spins_->SetHidden(!systemKeys);
    for (ConfigCheckBox* box : GroupBox3->Boxes())
        box->setHidden(family.configuration.hiddenBox && box->objectName() == family.configuration.hiddenBox);

    SGrid1->Fill();
    // The system key table is filled only while it shows.
    if (systemKeys) StringGrid1->Fill();
    ShowFields();
    ShowTabSheet1Configuration();
    WriteLabels(*this, Labels, session_.CurrentLanguage());
    if (systemKeys) {
        spins_->Show();
        systemKeysLabel_->setText(SystemKeysLabel.text.in(session_.CurrentLanguage()));
    }
}

void ApartmentPage::ShowTabSheet1Configuration()
{
    const std::optional<TDeviceType> type = session_.CurrentType();
    // With no current device type the configuration shows.
    const bool hasConfiguration = !type || ControllerTypeOf(*type).showsConfiguration;
    GroupBox3->setHidden(!hasConfiguration);
    for (ConfigCheckBox* box : GroupBox3->Boxes())
        if (box != CB4) box->setHidden(!hasConfiguration);
    // Hidden boxes are not refreshed from the record.
    for (ConfigCheckBox* box : GroupBox3->Boxes())
        if (!box->isHidden()) box->ShowFromRecord();
}

// Runs after the box has stored its bit: checked stores lock time 5, unchecked 1.
void ApartmentPage::CB4Click(bool checked) { session_.Store().Record.LockTime = checked ? 5 : 1; }
