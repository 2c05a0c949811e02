#pragma once
// The archive's entries as the rows of a table: time, chip, type, source, note and file. The
// entries the filter finds are fetched a page at a time as the view scrolls to them, each page
// starting after the last row held, so a million entries open as fast as ten. Texts are made when
// a row is painted.

#include "archive/ArchiveRecorder.h"

#include <QAbstractTableModel>

class ArchiveEntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Chip, Type, Source, Note, File, ColumnCount };

    ArchiveEntryModel(ArchiveAccess archive, Language language, QObject* parent = nullptr)
            : QAbstractTableModel(parent), archive_(std::move(archive)), language_(language)
    {
    }

    // The entries kept in fallback files, not yet in the archive; asked for on the archive's thread
    // after the archive, which takes in what it can when it opens.
    using WaitingEntries = std::function<QList<ArchiveEntry>()>;
    // Lists the `waiting` entries first, then the entries the filter finds from the newest, their
    // first page at once.
    void setFilter(const ArchiveFilter& filter, const WaitingEntries& waiting = {});
    // The rows that are entries kept in fallback files.
    int waitingCount() const { return waiting_; }
    // Every entry the filter finds is held.
    bool complete() const { return complete_; }
    // Why the last page could not be had; empty when it could.
    const QString& failure() const { return failure_; }
    const ArchiveEntry& entry(int row) const { return entries_[row]; }
    // The entry `id`, when listed, shows `note` from now on.
    void setNote(qint64 id, const QString& note);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(entries_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && !complete_ && !fetching_;
    }
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A page was asked for: the rows held, complete() or failure() may have changed.
    void listed();

private:
    struct Page {
        QList<ArchiveEntry> waiting;
        QList<ArchiveEntry> entries;
        bool complete = false;
        QString failure;
    };
    // The page after the entry `after` (from the newest without one). Nothing when the filter
    // changed while it was asked for: the view's events go on meanwhile, the user's typing too.
    std::optional<Page> NextPage(std::optional<ListingKey> after, const WaitingEntries& waiting = {});

    ArchiveAccess archive_;
    // A page is being asked for: the view must not ask for the same one again meanwhile.
    bool fetching_ = false;
    int filterChanges_ = 0;
    ArchiveFilter filter_;
    QList<ArchiveEntry> entries_;
    int waiting_ = 0;
    bool complete_ = true;
    QString failure_;
    Language language_;
};

// Where an entry came from, in words of `language`.
QString SourceText(const QString& source, Language language);
