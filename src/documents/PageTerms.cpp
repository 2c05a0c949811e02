/*
 * Builds what a type's page shows from its page family descriptor, and names table cells for
 * messages. TermsOf copies the descriptor's spans, giving configuration boxes only when both the
 * family and the controller type show them. PlaceOfCell locates a cell by apartment, row and key
 * number as the table's row label dictates, CellWords puts that into words, and KeyCellPlace joins
 * it to the table's caption.
 */
#include "documents/PageTerms.h"

#include <QStringList>

PageTerms TermsOf(TDeviceType type, bool ds1995)
{
    const PageFamily& family = PageOf(type, ds1995);
    // No master-key field name is given when the family has none.
    PageTerms terms{family.tables, family.fields, family.masterKey ? FieldSpecOf(*family.masterKey).name : nullptr};
    if (family.configuration.shown && ControllerTypeOf(type).showsConfiguration) {
        terms.boxes = family.configuration.boxes;
        terms.hiddenBox = family.configuration.hiddenBox;
    }
    terms.values = family.spins;
    return terms;
}

CellPlace PlaceOfCell(const IntercomStore& store, const TableSpec& spec, CellRef cell)
{
    CellPlace place;
    // The key number counts from the first key column: with FirstKeyColumn 1, cell column 3 is key
    // 3.
    place.keyNumber = cell.column - FirstKeyColumn(spec) + 1;
    switch (spec.label) {
    case RowLabel::ApartmentFromZero:
    case RowLabel::ApartmentFromOne:
        // Rows past the labelled ones keep their row number; labelled rows take the apartment from
        // the label cell's text.
        if (cell.row <= spec.labelledRows)
            place.apartment = CellText(store, spec, {0, cell.row}).toInt();
        else
            place.row = cell.row;
        break;
    // A key list numbers by slot instead: slot 17 in a block starting at slot 10 is key 8.
    case RowLabel::FirstKeyNumber: place.keyNumber = *SlotOfCell(spec, cell) - spec.blocks[0].firstSlot + 1; break;
    // A one-column list numbers its keys by row; wider tables number their apartments so.
    case RowLabel::RowNumber:
        if (spec.blocks[0].width() == 1)
            place.keyNumber = cell.row;
        else
            place.apartment = cell.row;
        break;
    }
    return place;
}

QString CellWords(const CellPlace& place, bool codeCell, Language language)
{
    QStringList words;
    if (place.apartment >= 0) words << Tr(language, "квартира %1", "apartment %1").arg(place.apartment);
    if (place.row >= 0) words << Tr(language, "строка %1", "row %1").arg(place.row);
    words << (codeCell ? Tr(language, "код", "code") : Tr(language, "ключ %1", "key %1").arg(place.keyNumber));
    return words.join(QStringLiteral(", "));
}

std::span<const TableTerm> PageTables(TDeviceType type, bool ds1995) { return TermsOf(type, ds1995).tables; }

QString KeyCellPlace(const IntercomStore& store, const TableTerm& table, CellRef cell, Language language)
{
    const CellPlace place = PlaceOfCell(store, TableSpecOf(table.table), cell);
    return QStringLiteral("%1, %2").arg(table.caption.in(language), CellWords(place, false, language));
}
