/*
 * Shows, refills and hides the current type's page for the current data set. Show starts a new
 * data set on the page chosen by type and small iButton flag, then refills it. A refill runs the
 * fill, updates command states and focus, and writes the type name into the record. ShowRestored
 * reads that name back to choose between selecting a type and a plain refill.
 */
#include "app/DataSetView.h"

#include "app/CommandStates.h"
#include "app/PageEditors.h"
#include "app/PageLookup.h"
#include "session/Session.h"
#include "model/TypeName.h"
#include "views/Page.h"
#include "views/PageControl.h"

void DataSetView::Show()
{
    editors_.AbandonEntries();
    const std::optional<TDeviceType> type = session_.CurrentType();
    if (!type) return;
    Page& page = pages_.ShowingFill(FillOf(*type, session_.SmallIButton()));
    page.StartDataSet();
    pages_.Control().setCurrentWidget(&page);
    pages_.Control().show();
    Refill();
}

void DataSetView::Hide()
{
    editors_.AbandonEntries();
    pages_.Control().hide();
}

void DataSetView::Refill()
{
    const std::optional<TDeviceType> type = session_.CurrentType();
    if (!type) return;
    const Fill fill = FillOf(*type, session_.SmallIButton());
    pages_.ShowingFill(fill).RunFill(fill);
    commands_.AfterFill(fill);
    if (QWidget* first = pages_.FocusOf(fill)) first->setFocus();
    // Kept on every refill so the record names its type; FindTypeByName in ShowRestored depends on
    // it.
    StoreTypeName(session_.Store().Record, type);
    commands_.SetEnabled(CommandMenu::Convert, true);
}

void DataSetView::SelectPage(PageId page) { pages_.Control().setCurrentWidget(&pages_.Of(page)); }

void DataSetView::ShowRestored(const std::function<void(TDeviceType)>& selectType)
{
    const std::optional<TDeviceType> named = FindTypeByName(session_.Store().Record);
    // If the restored record names another type, for example after undoing a conversion, that type
    // is selected and its page is started anew. Otherwise the current page is only refilled.
    if (named && named != session_.CurrentType()) {
        selectType(*named);
        Show();
    } else {
        Refill();
    }
}
