/*
 * Gives each database the statements of two schema steps. ListingIndexStatements adds the lookup
 * and search indexes. NoteIndexStatements replaces PostgreSQL's plain note index with one built
 * over the note as IndexedNote rewrites it. Queries must use the very same IndexedNote expression,
 * or PostgreSQL will not use that index.
 */
#include "archive/ListingIndexes.h"


QStringList ListingIndexStatements(ArchiveLocation::Kind kind)
{
    switch (kind) {
    // The rebuild sits after the table is made and before the triggers, and fills it from entries
    // already stored. Unlike the other statements it is unguarded, so it reindexes each time the
    // step runs. The update and delete triggers pass the old texts because an external-content
    // FTS5 table needs them to remove a row's terms.
    case ArchiveLocation::Kind::SQLite:
        // The search table holds no copy of the texts (content='entries'); its triggers keep it
        // in step with every entry added, re-noted or removed.
        return {
            QStringLiteral("CREATE INDEX IF NOT EXISTS entries_by_sha256 ON entries (sha256)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS journal_by_time ON journal (time)"),
            QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS entry_search USING fts5(note, type, "
                           "content='entries', content_rowid='id', tokenize='trigram')"),
            QStringLiteral("INSERT INTO entry_search (entry_search) VALUES ('rebuild')"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS entry_search_add AFTER INSERT ON entries BEGIN "
                           "INSERT INTO entry_search (rowid, note, type) VALUES (new.id, new.note, new.type); END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS entry_search_remove AFTER DELETE ON entries BEGIN "
                           "INSERT INTO entry_search (entry_search, rowid, note, type) "
                           "VALUES ('delete', old.id, old.note, old.type); END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS entry_search_change AFTER UPDATE OF note, type ON entries "
                           "BEGIN INSERT INTO entry_search (entry_search, rowid, note, type) "
                           "VALUES ('delete', old.id, old.note, old.type); "
                           "INSERT INTO entry_search (rowid, note, type) VALUES (new.id, new.note, new.type); END"),
        };
    // The (time, id) indexes serve the newest-first order and key-based paging of listings; the
    // GIN trigram indexes serve ILIKE on note and type.
    case ArchiveLocation::Kind::PostgreSQL:
        // pg_trgm is a trusted extension: an owner with CREATE on the database may add it.
        return {
            QStringLiteral("CREATE INDEX IF NOT EXISTS entries_by_sha256 ON entries (sha256)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS entries_by_time_and_id ON entries (time, id)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS journal_by_time ON journal (time, id)"),
            QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS entries_note_search ON entries USING gin (note gin_trgm_ops)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS entries_type_search ON entries USING gin (type gin_trgm_ops)"),
        };
    }
    // Reached only for a value outside the enum's cases, which gets no statements.
    return {};
}

QString IndexedNote(const QString& text)
{
    // The text is inserted verbatim, so a column name or "?" both work. For example, the note "д.
    // 5" becomes "дqq5": the dot and space each map to q.
    return QStringLiteral("translate(%1, ' .,;:-/()#\"', 'qqqqqqqqqqq')").arg(text);
}

QStringList NoteIndexStatements(ArchiveLocation::Kind kind)
{
    switch (kind) {
    // SQLite's trigram table already indexes punctuation and spaces as written, so it needs
    // nothing here.
    case ArchiveLocation::Kind::SQLite: return {};
    // The old note index is dropped first, leaving only the one over the rewritten text.
    case ArchiveLocation::Kind::PostgreSQL:
        return {
            QStringLiteral("DROP INDEX IF EXISTS entries_note_search"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS entries_indexed_note_search ON entries USING gin ((%1) "
                           "gin_trgm_ops)")
                .arg(IndexedNote(QStringLiteral("note"))),
        };
    }
    return {};
}
