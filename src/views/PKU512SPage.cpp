/*
 * Builds the PKU512S page's widgets once and refills them from the record each time the page is
 * filled. The constructor puts the apartment table on top. Below it sit the three masked fields
 * with the system key table beside them, and the configuration group with its spin edits.
 * ShowPKU512SPage then fills both tables, the fields, the labels, the boxes in FillOrder and the
 * spins.
 */
#include "views/PKU512SPage.h"

#include "model/PageFamilyRows.h"
#include "views/MaskEdit.h"
#include "views/PageParts.h"

#include <QLabel>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The boxes in the order a fill shows them.
constexpr std::array<const char*, 5> FillOrder{"CB79", "CB77", "CB74", "CB72", "CB70"};
// Checked at compile time: if the count differs from the family's box count, or HasBox misses a
// name, the build fails. ShowFromRecord looks each of these names up with Box and uses the result
// directly.
static_assert(FillOrder.size() == PageFamilyRow(Fill::PKU512S).configuration.boxes.size() &&
                  std::ranges::all_of(FillOrder,
                                      [](const char* name) {
                                          return HasBox(PageFamilyRow(Fill::PKU512S).configuration, name);
                                      }),
              "the fill order names the family's boxes, as many as it has");

constexpr std::array<LabelText, 5> Labels{{
    {"GroupBox7", {"Конфигурация PKU512S", "Configuration PKU512S"}},
    {"Label4", {"Пароль сервисный", "Service password"}},
    {"Label24", {"Пароль системный", "System password"}},
    {"Label19", {"Общий код", "General code"}},
    {"Label20", {"Системные ключи", "System keys"}},
}};

} // namespace

PKU512SPage::~PKU512SPage() = default;

PKU512SPage::PKU512SPage(PageId id, Session& session, QWidget* parent) : Page(id, session, parent)
{
    QWidget* content = Content();
    SGrid9 = AddGrid(TableId::SGrid9, content);
    SGrid9->FitToContent(); // twelve keys are wider than the window: the table scrolls

    SGrid10 = AddGrid(TableId::SGrid10, content);
    // The height is the row height times the row count, plus the frame at top and bottom, so every
    // row shows without scrolling. The width is the one FitToContent returns for all columns.
    SGrid10->setFixedSize(SGrid10->FitToContent(),
                          SGrid10->rowHeight(0) * SGrid10->rowCount() + 2 * SGrid10->frameWidth());

    auto* fields = new QGridLayout;
    AddMaskField(*fields, 0, FieldId::MaskEdit14, "Label4", content);
    AddMaskField(*fields, 1, FieldId::MaskEdit15, "Label24", content);
    AddMaskField(*fields, 2, FieldId::MaskEdit16, "Label19", content);
    // The label takes column 3 of row 0, and SGrid10 spans rows 0 to 3 of column 4. Row 3 holds no
    // field and takes the spare height, so the three fields stay packed at the top.
    fields->addWidget(NamedLabel("Label20", content), 0, 3, Qt::AlignTop);
    fields->addWidget(SGrid10, 0, 4, 4, 1, Qt::AlignTop);
    fields->setRowStretch(3, 1);

    GroupBox7 = new ConfigGroup(PageFamilyOf(Fill::PKU512S).configuration, session_, content);
    auto* settings = new QGridLayout;
    // The spin rows start at row 0 of their own grid. Column 2 stretches so each label and its
    // spin stay at the left.
    spins_ = std::make_unique<SettingSpins>(PageFamilyOf(Fill::PKU512S).spins, *settings, 0, session_, GroupBox7);
    settings->setColumnStretch(2, 1);
    // The cast relies on ConfigGroup's constructor giving it a QVBoxLayout; the spin rows go below
    // the boxes.
    static_cast<QVBoxLayout*>(GroupBox7->layout())->addLayout(settings);

    auto* below = new QHBoxLayout;
    below->addLayout(fields);
    below->addWidget(GroupBox7, 1);

    auto* layout = new QVBoxLayout(content);
    layout->addWidget(SGrid9, 1);
    layout->addLayout(below);
}

void PKU512SPage::ShowPKU512SPage()
{
    SGrid9->Fill();
    SGrid10->Fill();
    ShowFields();
    WriteLabels(*this, Labels, session_.CurrentLanguage());
    // The boxes are shown in FillOrder, not in table order.
    GroupBox7->ShowFromRecord(FillOrder);
    spins_->Show();
}
