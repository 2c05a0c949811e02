/*
 * Base of every page. It owns the scroll area and the content widget the page builds into, and it
 * keeps lists of the grids and fields its Add helpers create, so callers find them by id. Subclass
 * constructors call AddGrid, AddMaskField and AddMasterKeyField. Fills later call ShowFields,
 * which writes every registered field from the record. StartDataSet resets the grids and scrolls
 * back to the top left.
 */
#include "views/Page.h"

#include "model/TextForms.h"
#include "views/FocusTracker.h"
#include "views/MaskEdit.h"
#include "views/PageParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Linear search: the first pair with that id wins, and nullptr is returned when none matches.
template <typename Control>
Control* Find(const std::vector<std::pair<FieldId, Control*>>& controls, FieldId field)
{
    for (const auto& [id, control] : controls)
        if (id == field) return control;
    return nullptr;
}

} // namespace

Page::Page(PageId id, Session& session, QWidget* parent)
        : QWidget(parent), session_(session), id_(id), scroll_(new QScrollArea(this)), content_(new QWidget)
{
    setObjectName(QString::fromLatin1(PageRowOf(id).name));
    // A resizable widget grows to fill the viewport, while its minimum size still makes the area
    // scroll when the window is smaller.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Without NoFocus, Tab would also stop on the scroll area and not only on the page's controls.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidget(content_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
}

void Page::StartDataSet()
{
    // Each grid resets its own view before both scroll bars return to the top left.
    for (RecordGrid* grid : grids_) grid->ResetView();
    scroll_->verticalScrollBar()->setValue(0);
    scroll_->horizontalScrollBar()->setValue(0);
}

RecordGrid* Page::Grid(TableId table) const
{
    for (RecordGrid* grid : grids_)
        if (grid->Spec().id == table) return grid;
    return nullptr;
}

QLineEdit* Page::Field(FieldId field) const { return Find(fields_, field); }

MaskEdit* Page::MaskField(FieldId field) const { return Find(maskFields_, field); }

RecordGrid* Page::AddGrid(TableId table, QWidget* parent)
{
    auto* grid = new RecordGrid(TableSpecOf(table), session_, parent);
    grids_.push_back(grid);
    return grid;
}

MaskEdit* Page::AddMaskField(QGridLayout& layout, int row, FieldId field, const char* label, QWidget* parent)
{
    const FieldSpec& spec = FieldSpecOf(field);
    auto* edit = new MaskEdit(QString::fromLatin1(spec.name),
                              spec.digits == 4 ? MaskEdit::Digits::Four : MaskEdit::Digits::Two, parent);
    layout.addWidget(NamedLabel(label, parent), row, 0);
    layout.addWidget(edit, row, 1);
    // A masked field goes into both lists. fields_ lets ShowFields and Field reach it; maskFields_
    // lets MaskField return it typed as MaskEdit.
    fields_.emplace_back(field, edit);
    maskFields_.emplace_back(field, edit);
    return edit;
}

QLineEdit* Page::AddMasterKeyField(const PageFamily& pageFamily, QWidget* parent)
{
    // The family must name a master key field.
    const FieldId field = *pageFamily.masterKey;
    const InputTargetFamily family = pageFamily.receivers.family;
    const int target = MasterKeyTargetOf(pageFamily);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(FieldSpecOf(field).name));
    edit->setReadOnly(true);
    // Wide enough for the sample "DD DD DD" plus 24 pixels for the frame and margins.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("DD DD DD")) + 24);
    auto* focus = new FocusTracker(*edit);
    // family and target are captured by value. Each entry into the field sets the session's
    // receiver for that family.
    connect(focus, &FocusTracker::Entered, edit, [this, family, target] { session_.Targets()[family] = target; });
    // Only in fields_, so MaskField never returns it, while Field and ShowFields do.
    fields_.emplace_back(field, edit);
    return edit;
}

void Page::ShowFields()
{
    // Writes record values only; nothing typed in a field is read back here.
    for (const auto& [id, field] : fields_) field->setText(FieldText(session_.Store().Record, FieldSpecOf(id)));
}
