/*
 * Stores a key read from a reader in the place the current page offers for it, and tells the user
 * where it went. InsertKey asks ReceiverOf for the receiver and stores through StoreSingleKey or
 * StoreKey by its kind. It then redraws the cell, moves the selection, marks the session modified
 * and plays the outcome's sound. Report turns the outcome into a status line. A refused duplicate
 * is kept in lastRefused_, which OfferedDuplicate hands out only while the status line still
 * offers to show it.
 */
#include "app/KeyCapture.h"

#include "app/KeyPlaces.h"
#include "app/PageLookup.h"
#include "session/Session.h"
#include "app/SoundPlayer.h"
#include "app/StatusLine.h"
#include "model/TextForms.h"
#include "views/PageParts.h"

#include <QLineEdit>

void KeyCapture::InsertKey(KeyBytes key)
{
    IntercomStore& store = session_.Store();
    const KeyReceiver& receiver = ReceiverOf(session_.CurrentType(), session_.SmallIButton(), session_.Targets());
    // grid is null when the receiver names no table or the page has no grid for it; table is null
    // exactly when grid is.
    RecordGrid* grid = receiver.control.table ? pages_.Grid(*receiver.control.table) : nullptr;
    const TableSpec* table = grid ? &grid->Spec() : nullptr;

    KeyStoreOutcome outcome;
    switch (receiver.kind) {
    case ReceiverKind::MasterKey:
        outcome = StoreSingleKey(store, receiver, nullptr, 0, key);
        // The field is refilled from the record's master key after storing, so it shows what the
        // record now holds.
        if (QLineEdit* field = pages_.Field(*receiver.control.field)) field->setText(KeyText(store.Record.MasterKey));
        break;
    // A header-row receiver dereferences grid, so it needs a table the page shows.
    case ReceiverKind::HeaderRow: outcome = StoreSingleKey(store, receiver, table, grid->Row(), key); break;
    case ReceiverKind::Table:
    case ReceiverKind::Scan:
    case ReceiverKind::Nowhere:
        // The predicate tells StoreKey which grid cells show an empty slot, by their displayed
        // text "FF FF FF"; with no grid the start cell is a default CellRef.
        outcome =
            StoreKey(store, receiver, table, grid ? CellRef{grid->Col(), grid->Row()} : CellRef{}, key,
                     [grid](CellRef cell) { return grid->Cell(cell.column, cell.row) == QLatin1String("FF FF FF"); });
        break;
    }
    // The cell is redrawn from the record, so it shows the key in the table's own text form.
    if (grid && outcome.storedCell)
        grid->SetCell(outcome.storedCell->column, outcome.storedCell->row,
                      CellText(store, *table, *outcome.storedCell));
    if (grid && outcome.nextCell) grid->SelectCell(outcome.nextCell->column, outcome.nextCell->row);
    if (outcome.markModified) session_.MarkModified();
    if (session_.SoundOn()) PlayKeySound(sounds_, outcome.sound);
    Report(outcome, receiver, grid, key);
}

namespace {
constexpr Bilingual KeyStoredAt{"Ключ записан: %1", "Key stored: %1"};
constexpr Bilingual KeyIsDuplicateOf{"Ключ не записан: такой же ключ уже есть (%1)",
                                     "Key refused: the same key is already stored (%1)"};
constexpr Bilingual KeyIsDuplicate{"Ключ не записан: такой же ключ уже есть",
                                   "Key refused: the same key is already stored"};
constexpr Bilingual KeyNotStored{"Ключ не записан: некуда", "Key not stored: no place takes it"};
} // namespace

void KeyCapture::Report(const KeyStoreOutcome& outcome, const KeyReceiver& receiver, const RecordGrid* grid,
                        KeyBytes key)
{
    const Language language = session_.CurrentLanguage();
    // A duplicate gets its own message and the offer to show the copy, and returns before the
    // stored-place text.
    if (outcome.sound == KeySound::Duplicate) {
        // Only the tables of the shown page can point the user to the copy.
        const std::optional<QString> copy =
            DuplicatePlace(session_.Store(), receiver, key, pages_.ShownGrids(), language);
        status_.ShowEvent(copy ? KeyIsDuplicateOf.in(language).arg(*copy) : KeyIsDuplicate.in(language));
        lastRefused_ = key;
        status_.OfferToShowDuplicate(language);
        return;
    }
    std::optional<QString> place;
    if (receiver.kind == ReceiverKind::MasterKey)
        place = MasterKeyPlace(language);
    else if (grid && outcome.storedCell)
        place = PlaceOfCell(grid->Spec(), *outcome.storedCell, language);
    status_.ShowEvent(place ? KeyStoredAt.in(language).arg(*place) : KeyNotStored.in(language));
}

std::optional<KeyBytes> KeyCapture::OfferedDuplicate() const
{
    return status_.DuplicateOffered() ? lastRefused_ : std::nullopt;
}
