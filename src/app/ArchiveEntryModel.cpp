/*
 * Shows the archive entries that a filter finds as table rows, together with entries still waiting
 * in fallback files. setFilter copies the filter, bumps a change counter and replaces every row
 * with the first page. As the view scrolls, fetchMore asks NextPage for the page after the last
 * archive row held. NextPage runs inside the archive_ callable and drops its page if the filter
 * changed meanwhile. Cell and header texts are built on request in language_.
 */
#include "app/ArchiveEntryModel.h"

#include <array>

namespace {

// Rows fetched at a time: a few screens of the view, read in a few milliseconds.
constexpr int PageRows = 200;

// Listed in Column enum order; the array's size ColumnCount makes the count match.
constexpr std::array<Bilingual, ArchiveEntryModel::ColumnCount> Headers{{
    {"Время", "Time"},
    {"Микросхема", "Chip"},
    {"Тип домофона", "Controller type"},
    {"Откуда", "Source"},
    {"Заметка", "Note"},
    {"Файл", "File"},
}};

// A note two technicians changed apart: the newest version is shown, and saving a note keeps one.
constexpr Bilingual NoteInConflict{"%1 (изменено в двух местах: сохраните одно примечание)",
                                   "%1 (changed in two places: save a note to keep one)"};
// %1 takes the source in words, %2 the fallback file that holds the entry.
constexpr Bilingual NotYetInArchive{"%1 — ещё не в архиве, в файле %2", "%1 — not yet in the archive, kept in %2"};

// Holds a reference to an ArchiveSource string, matched by value with == in SourceText.
struct SourceWords {
    const QString& source;
    Bilingual words;
};

} // namespace

QString SourceText(const QString& source, Language language)
{
    const SourceWords table[] = {
        {ArchiveSource::Read, {"чтение", "read"}},
        {ArchiveSource::BeforeWrite, {"перед записью", "before a write"}},
        {ArchiveSource::BeforeWriteNotMade,
         {"прочитана перед записью, которая не сделана", "read before a write that was not made"}},
        {ArchiveSource::ProgrammerMode, {"режим программатора", "programmer mode"}},
        {ArchiveSource::ProgrammerModeBeforeWrite,
         {"режим программатора, перед записью", "programmer mode, before a write"}},
        {ArchiveSource::CliRead, {"kavro-cli, чтение", "kavro-cli, read"}},
        {ArchiveSource::CliBeforeWrite, {"kavro-cli, перед записью", "kavro-cli, before a write"}},
    };
    // The first row whose string equals source gives the words; a source not in the table is shown
    // as its raw string.
    for (const SourceWords& row : table)
        if (row.source == source) return row.words.in(language);
    return source;
}

void ArchiveEntryModel::setFilter(const ArchiveFilter& filter, const WaitingEntries& waiting)
{
    filter_ = filter;
    // Any NextPage still running compares against this counter and discards its page.
    ++filterChanges_;
    // The rows change once the page is had: the view shows the rows it has meanwhile.
    std::optional<Page> page = NextPage(std::nullopt, waiting);
    if (!page) return;
    // A reset rather than inserts, since every earlier row, waiting or archived, is replaced;
    // waiting rows come first.
    beginResetModel();
    entries_ = page->waiting + page->entries;
    waiting_ = int(page->waiting.size());
    complete_ = page->complete;
    failure_ = page->failure;
    endResetModel();
    emit listed();
}

std::optional<ArchiveEntryModel::Page> ArchiveEntryModel::NextPage(std::optional<ListingKey> after,
                                                                   const WaitingEntries& waiting)
{
    ListingRange range;
    range.limit = PageRows;
    range.after = after;
    // Copied before the call because the archive_ call can let events run, and a new setFilter may
    // change filter_ and filterChanges_ meanwhile.
    const ArchiveFilter filter = filter_;
    const int askedUnder = filterChanges_;
    Page page;
    // Keeps canFetchMore false while this page is being asked for.
    fetching_ = true;
    archive_([&](ChipArchive& archive) {
        const bool ok = archive.EachEntry(filter, range, [&page](const ArchiveEntry& entry) {
            page.entries.append(entry);
            return true;
        });
        if (!ok) page.failure = archive.lastFailure();
        // A short page is the last one; a page that failed is not asked for again until the filter changes.
        page.complete = !ok || page.entries.size() < PageRows;
        if (waiting) page.waiting = waiting();
    });
    fetching_ = false;
    // A newer filter was set during the call: its own page stands, and this one would mix old rows
    // into it.
    if (askedUnder != filterChanges_) return std::nullopt;
    return page;
}

void ArchiveEntryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    std::optional<ListingKey> after;
    // Only archive rows carry a listing position. With waiting_ 2 and 2 rows held, no archive row
    // exists yet, so the page starts from the newest.
    if (entries_.size() > waiting_) after = ListingKey{entries_.constLast().time, entries_.constLast().id};
    const std::optional<Page> page = NextPage(after);
    if (!page) return;
    complete_ = page->complete;
    failure_ = page->failure;
    // An empty page still updates complete_ and failure_ and emits listed, but inserts no rows.
    if (!page->entries.isEmpty()) {
        beginInsertRows({}, int(entries_.size()), int(entries_.size() + page->entries.size()) - 1);
        entries_.append(page->entries);
        endInsertRows();
    }
    emit listed();
}

void ArchiveEntryModel::setNote(qint64 id, const QString& note)
{
    // Each row with that id is updated, and only its Note cell is reported as changed.
    for (int row = 0; row < entries_.size(); ++row) {
        if (entries_[row].id != id) continue;
        entries_[row].note = note;
        // The note saved follows every version it had.
        entries_[row].noteConflict = false;
        emit dataChanged(index(row, Note), index(row, Note));
    }
}

QVariant ArchiveEntryModel::data(const QModelIndex& index, int role) const
{
    // The display and tooltip roles give the same text; every other role gives nothing.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const ArchiveEntry& shown = entries_[index.row()];
    switch (index.column()) {
    // Stored time shown in local time, as year-month-day and 24-hour time to the second.
    case Time: return shown.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Chip: return shown.chip;
    case Type: return shown.type;
    case Source:
        // An entry kept only in a fallback file names that file next to its source.
        if (!shown.fallbackFile.isEmpty())
            return NotYetInArchive.in(language_).arg(SourceText(shown.source, language_), shown.fallbackFile);
        return SourceText(shown.source, language_);
    case Note: return shown.noteConflict ? NoteInConflict.in(language_).arg(shown.note) : shown.note;
    case File: return shown.file;
    default: return {};
    }
}

QVariant ArchiveEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers; a section outside 0..ColumnCount-1 gives nothing, so the
    // index below stays in range.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return Headers[std::size_t(section)].in(language_);
}
