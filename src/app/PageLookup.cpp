/*
 * Builds one page per PageId into the page control in tab order and indexes them by id. Lookups by
 * table or field search the pages in tab order and return the first widget found, or nullptr.
 * Fills map to pages and focus controls through their page family.
 */
#include "app/PageLookup.h"

#include "model/IdTable.h"
#include "model/PageFamily.h"
#include "views/ApartmentPage.h"
#include "views/G300Page.h"
#include "views/KeyListPage.h"
#include "views/PKU512SPage.h"
#include "views/PKU618Page.h"
#include "views/PKU630Page.h"
#include "views/Page.h"
#include "views/PageControl.h"
#include "views/PageParts.h"

namespace {

using BuildPage = Page* (*)(PageId id, Session& session, QWidget* parent);

template <typename PageClass>
Page* Build(PageId id, Session& session, QWidget* parent)
{
    return new PageClass(id, session, parent);
}

// A page class shared by several pages, each with its own spec.
template <typename PageClass, auto Spec>
Page* BuildWith(PageId id, Session& session, QWidget* parent)
{
    // Spec is called here, and the spec it returns is passed to the page's constructor.
    return new PageClass(Spec(), id, session, parent);
}

struct PageBuilder {
    PageId id;
    BuildPage build;
};

// The page of each tab, in the order of the tabs.
constexpr std::array<PageBuilder, PageIdCount> Builders{{
    {PageId::TabSheet1, Build<ApartmentPage>},
    {PageId::TabSheet2, BuildWith<KeyListPage, KeyListPage::LMR702>},
    {PageId::TabSheet3, Build<PKU618Page>},
    {PageId::TabSheet4, Build<PKU630Page>},
    {PageId::TabSheet5, BuildWith<G300Page, G300Page::DS1996>},
    {PageId::TabSheet6, BuildWith<G300Page, G300Page::DS1995>},
    {PageId::TabSheet7, Build<PKU512SPage>},
    {PageId::TabSheet8, BuildWith<KeyListPage, KeyListPage::LMR70x2680>},
    {PageId::TabSheet9, Build<Page>}, // never shown
    {PageId::TabSheet10, BuildWith<KeyListPage, KeyListPage::PKU630XE>},
}};
static_assert(RowsInIdOrder(Builders, &PageBuilder::id), "one page per PageId, in the order of the tabs");

} // namespace

PageLookup::PageLookup(PageControl& control, Session& session) : control_(control)
{
    // addTab appends each page, so the tab order follows the order of Builders, which the
    // static_assert checks against the ids.
    for (const PageBuilder& builder : Builders) {
        Page* page = builder.build(builder.id, session, &control);
        // Each PageId's value is its index, so Of can find the page directly.
        pages_[static_cast<std::size_t>(builder.id)] = page;
        control_.addTab(page, QString());
    }
}

Page& PageLookup::Of(PageId id) const { return *pages_[static_cast<std::size_t>(id)]; }

Page& PageLookup::ShowingFill(Fill fill) const { return Of(PageFamilyOf(fill).page); }

QWidget* PageLookup::FocusOf(Fill fill) const
{
    const FocusControl& focus = PageFamilyOf(fill).focus;
    // The focus control is either a table or a field. Any other alternative gives nullptr.
    if (const TableId* table = std::get_if<TableId>(&focus)) return Grid(*table);
    if (const FieldId* field = std::get_if<FieldId>(&focus)) return Field(*field);
    return nullptr;
}

RecordGrid* PageLookup::Grid(TableId table) const
{
    // Pages without this table return null, so the search goes on to the next page.
    for (Page* page : pages_)
        if (RecordGrid* grid = page->Grid(table)) return grid;
    return nullptr;
}

QLineEdit* PageLookup::Field(FieldId field) const
{
    for (Page* page : pages_)
        if (QLineEdit* edit = page->Field(field)) return edit;
    return nullptr;
}

MaskEdit* PageLookup::MaskField(FieldId field) const
{
    for (Page* page : pages_)
        if (MaskEdit* edit = page->MaskField(field)) return edit;
    return nullptr;
}

std::vector<RecordGrid*> PageLookup::Grids() const
{
    std::vector<RecordGrid*> grids;
    // Gathers the grids page by page in tab order.
    for (Page* page : pages_) grids.insert(grids.end(), page->Grids().begin(), page->Grids().end());
    return grids;
}

std::vector<RecordGrid*> PageLookup::ShownGrids() const
{
    std::vector<RecordGrid*> shown;
    for (RecordGrid* grid : Grids())
        if (grid->isVisibleTo(&control_)) shown.push_back(grid);
    return shown;
}
