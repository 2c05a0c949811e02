/*
 * Lists a comparison's refusal or a "no differences" message, then one row per difference.
 * Activating a difference row finds the named control on the page, selects the grid cell it names
 * and focuses it; a place the page does not show raises NotShown.
 */
#include "app/DifferenceList.h"

#include "views/PageControl.h"
#include "views/StringGrid.h"

namespace {

constexpr Bilingual NoDifferences{"Различий нет", "No differences"};
constexpr Bilingual NotOnPage{"Это место не показано на текущей странице.",
                              "The current page does not show this place."};

} // namespace

DifferenceList::DifferenceList(PageControl& pages, QWidget* parent) : QListWidget(parent), pages_(pages)
{
    connect(this, &QListWidget::itemActivated, this, &DifferenceList::SelectPlace);
}

void DifferenceList::Show(const Comparison& comparison, Language language)
{
    clear();
    language_ = language;
    rows_ = comparison.rows;
    if (!comparison.refusal.isEmpty())
        addItem(comparison.refusal);
    else if (rows_.isEmpty())
        addItem(NoDifferences.in(language));
    for (const ComparisonRow& row : rows_) addItem(row.text);
    // The first row is current, so Up and Down start from the top at once.
    setCurrentRow(0);
}

void DifferenceList::SelectPlace(QListWidgetItem* row)
{
    // The message rows come first and stand for no difference.
    const int index = this->row(row) - (count() - int(rows_.size()));
    // Rows without an item name no place and select nothing.
    if (index < 0 || !rows_[index].item) return;
    const DifferenceItem& item = *rows_[index].item;
    // Configuration boxes and spin edits have no id of their own: their object name is the place.
    QWidget* control = pages_.ControlNamed(item.place);
    if (!control || !control->isVisible()) {
        emit NotShown(NotOnPage.in(language_));
        return;
    }
    // Only a string grid, and only with a cell row of 0 or more, gets a cell selected; other
    // controls are just focused.
    if (auto* grid = qobject_cast<StringGrid*>(control); grid && item.cell.row >= 0)
        grid->SelectCell(item.cell.column, item.cell.row);
    control->setFocus();
}
