#pragma once
// The pages of the page control by their ids, and the grids and fields they answer for: key
// capture, the report, the editors and the status line reach the controls through it.

#include "model/FieldSpecs.h"
#include "model/PageIds.h"
#include "model/TableSpecs.h"
#include "model/PageDispatch.h"

#include <array>
#include <vector>

class MaskEdit;
class Page;
class PageControl;
class QLineEdit;
class QWidget;
class RecordGrid;
class Session;

class PageLookup {
public:
    // Builds every page as a tab of `control`, in PageId order.
    PageLookup(PageControl& control, Session& session);

    PageControl& Control() const { return control_; }
    Page& Of(PageId id) const;
    // The page a fill shows.
    Page& ShowingFill(Fill fill) const;
    // The control a fill gives the input focus; nullptr when it gives none.
    QWidget* FocusOf(Fill fill) const;

    // The grid or field on whichever page holds it (each is on one page only).
    RecordGrid* Grid(TableId table) const;
    QLineEdit* Field(FieldId field) const;
    MaskEdit* MaskField(FieldId field) const;
    // Every grid of every page.
    std::vector<RecordGrid*> Grids() const;
    // The grids of the page the user sees.
    std::vector<RecordGrid*> ShownGrids() const;

private:
    PageControl& control_;
    std::array<Page*, PageIdCount> pages_{};
};
