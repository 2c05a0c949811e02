/*
 * Gathers the status line's facts from the session and the pages and hands them to the
 * `StatusLine` whenever the focus, a grid's current cell, the reader or the modified state
 * changes. A key place is worked out only when the reader is on, a device type is known and the
 * page control is shown; otherwise `keyTarget` stays unset.
 */
#include "app/StatusFeed.h"

#include "app/KeyPlaces.h"
#include "app/PageLookup.h"
#include "session/Session.h"
#include "app/StatusLine.h"
#include "views/PageControl.h"
#include "views/PageParts.h"

#include <QApplication>

StatusFeed::StatusFeed(Session& session, const PageLookup& pages, StatusLine& line)
        : session_(session), pages_(pages), line_(line), modified_(session.Modified())
{
    connect(qApp, &QApplication::focusChanged, this, &StatusFeed::Refresh);
    for (RecordGrid* grid : pages_.Grids())
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &StatusFeed::Refresh);
    connect(&session_, &Session::ReaderChanged, this, &StatusFeed::Refresh);
    // The modified state is kept from the signal rather than asked of the session in `Refresh`.
    connect(&session_, &Session::ModifiedChanged, this, [this](bool modified) {
        modified_ = modified;
        Refresh();
    });
}

void StatusFeed::Refresh()
{
    StatusFacts facts;
    facts.reader = session_.Reader();
    facts.modified = modified_;
    const std::optional<TDeviceType> type = session_.CurrentType();
    if (facts.reader != ReaderState::Off && type && !pages_.Control().isHidden()) {
        const KeyReceiver& receiver = ReceiverOf(type, session_.SmallIButton(), session_.Targets());
        // A receiver with no table gets no grid, and `NextKeyPlace` works without one.
        const RecordGrid* grid = receiver.control.table ? pages_.Grid(*receiver.control.table) : nullptr;
        facts.keyTarget = NextKeyPlace(session_.Store(), receiver, grid, session_.CurrentLanguage());
    }
    line_.Show(facts, session_.CurrentLanguage());
}
