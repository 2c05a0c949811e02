#include "archive/ListingQuery.h"

#include "archive/ArchiveTime.h"
#include "archive/ListingIndexes.h"

#include <QStringList>

namespace {

// The trigram index finds texts of three characters or more.
constexpr int ShortestIndexedText = 3;

bool Indexed(const QString& text) { return text.toUcs4().size() >= ShortestIndexedText; }

// A text as one phrase of an FTS5 query: every character literal.
QString FtsPhrase(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Every way a text of one or two characters is written in either letter case: SQLite's own
// comparisons fold Latin letters only, and notes are mostly Cyrillic.
QStringList CaseVariants(const QString& text)
{
    QStringList variants{QString()};
    for (const QChar c : text) {
        QStringList longer;
        for (const QString& start : variants)
            for (const QChar letter : {c.toLower(), c.toUpper()}) longer << start + letter;
        variants = longer;
    }
    variants.removeDuplicates();
    return variants;
}

// A text found anywhere in a column by ILIKE: its own wildcards are plain characters.
QString ContainsPattern(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

struct Conditions {
    QStringList terms;
    QVariantList values;

    void add(const QString& term, const QVariantList& bound = {})
    {
        terms << term;
        values << bound;
    }
};

// The search of a text in the column `column` of the entries; through `parts` of it alone when
// given.
void AddSearch(Conditions& where, QStringList& ftsPhrases, ArchiveLocation::Kind kind, const QString& column,
               const QString& text, const QStringList& parts = {})
{
    if (text.isEmpty()) return;
    switch (kind) {
    case ArchiveLocation::Kind::PostgreSQL:
        // Notes are found through their own index (IndexedNote) by the parts given, then checked
        // as written; with none, the server reads the newest rows itself.
        if (column == QLatin1String("note"))
            for (const QString& part : parts)
                where.add(QStringLiteral("%1 ILIKE %2 ESCAPE '\\'")
                              .arg(IndexedNote(column), IndexedNote(QStringLiteral("?"))),
                          {ContainsPattern(part)});
        where.add(QStringLiteral("%1 ILIKE ? ESCAPE '\\'").arg(column), {ContainsPattern(text)});
        return;
    case ArchiveLocation::Kind::SQLite:
        if (Indexed(text)) {
            for (const QString& phrase : parts.isEmpty() ? QStringList{text} : parts)
                ftsPhrases << column + QStringLiteral(" : ") + FtsPhrase(phrase);
            return;
        }
        QStringList found;
        QVariantList values;
        for (const QString& variant : CaseVariants(text)) {
            found << QStringLiteral("instr(%1, ?) > 0").arg(column);
            values << variant;
        }
        where.add(QLatin1Char('(') + found.join(QStringLiteral(" OR ")) + QLatin1Char(')'), values);
        return;
    }
}

void AddRange(Conditions& where, const ListingRange& range)
{
    if (range.since.isValid()) where.add(QStringLiteral("time >= ?"), {ArchiveTimeText(range.since)});
    if (range.after)
        where.add(QStringLiteral("(time, id) < (?, ?)"), {ArchiveTimeText(range.after->time), range.after->id});
    if (range.until)
        where.add(QStringLiteral("(time, id) >= (?, ?)"), {ArchiveTimeText(range.until->time), range.until->id});
}

ListingSql Select(const QString& columns, const QString& table, const Conditions& where, const ListingRange& range)
{
    QString text = QStringLiteral("SELECT %1 FROM %2").arg(columns, table);
    if (!where.terms.isEmpty()) text += QStringLiteral(" WHERE ") + where.terms.join(QStringLiteral(" AND "));
    text += QStringLiteral(" ORDER BY time DESC, id DESC");
    if (range.limit > 0) text += QStringLiteral(" LIMIT %1").arg(range.limit);
    return {text, where.values};
}

} // namespace

bool FilterFinds(const ArchiveFilter& filter, const QString& note, const QString& type, const QString& site)
{
    return note.contains(filter.noteText, Qt::CaseInsensitive) && type.contains(filter.type, Qt::CaseInsensitive) &&
           (filter.site.isEmpty() || filter.site == site);
}

ListingSql EntryListingSql(ArchiveLocation::Kind kind, const QString& columns, const ArchiveFilter& filter,
                           const ListingRange& range, const QStringList& noteParts, PartsOrder order)
{
    Conditions where;
    where.add(QStringLiteral("NOT deleted"), {}); // a deleted entry is hidden until its owner brings it back
    QStringList ftsPhrases;
    AddSearch(where, ftsPhrases, kind, QStringLiteral("note"), filter.noteText, noteParts);
    AddSearch(where, ftsPhrases, kind, QStringLiteral("type"), filter.type);
    if (!filter.site.isEmpty()) where.add(QStringLiteral("site_uuid = ?"), {filter.site});
    // In time order SQLite is kept from looking up each entry the index gives (a unary + hides the
    // id from its planner): it reads the rows through the index on time, newest first, and stops at
    // the page's end.
    const bool timeFirst = order == PartsOrder::TimeFirst && !noteParts.isEmpty();
    if (!ftsPhrases.isEmpty())
        where.add(QStringLiteral("%1id IN (SELECT rowid FROM entry_search WHERE entry_search MATCH ?)")
                      .arg(timeFirst ? QStringLiteral("+") : QString()),
                  {ftsPhrases.join(QStringLiteral(" AND "))});
    AddRange(where, range);
    // Rows found through parts of the text are checked by the caller: the number wanted is not known here.
    ListingRange rows = range;
    if (kind == ArchiveLocation::Kind::SQLite && !noteParts.isEmpty() && Indexed(filter.noteText)) rows.limit = 0;
    return Select(columns, QStringLiteral("entries"), where, rows);
}

ListingSql EntryWindowEndSql(const ListingRange& range, int rows)
{
    Conditions where;
    AddRange(where, range);
    ListingSql sql = Select(QStringLiteral("time, id"), QStringLiteral("entries"), where, {});
    sql.text += QStringLiteral(" LIMIT 1 OFFSET %1").arg(rows - 1);
    return sql;
}

ListingSql JournalListingSql(const QString& columns, const ListingRange& range)
{
    Conditions where;
    AddRange(where, range);
    return Select(columns, QStringLiteral("journal"), where, range);
}
