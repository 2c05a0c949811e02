#pragma once
// What a user relies on from the chip archive, whichever database keeps it: run against SQLite
// and against PostgreSQL with the same cases.

#include "archive/ChipArchive.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class QSqlDatabase;

// Runs `use` on a connection of its own to the archive at `location`, when it opens.
void WithOwnConnection(const QString& location, const std::function<void(QSqlDatabase&)>& use);
// One bit of the stored image `sha256` flipped through SQL, as a damaged disk or a hand would;
// false when there is no such image.
bool FlipBitOfStoredImage(const QString& location, const QString& sha256);

// A child process started with `--writer N` adds N entries to the archive KAVRO_ARCHIVE names.
int RunArchiveWriter(int argc, char* argv[]);

class ArchiveCases : public QObject {
    Q_OBJECT
public:
    // `location` as KAVRO_ARCHIVE writes it; each case starts from an empty archive.
    explicit ArchiveCases(QString location) : location_(std::move(location)) {}

private slots:
    void initTestCase();
    void init();
    void anEntryKeepsEveryFieldAndItsImageByteForByte();
    void anImageIsStoredOnceAndADeleteIsAMarkTakenBack();
    void theListIsNewestFirstAndSearchesNotesAndTypes();
    void aListIsReadAPageAtATimeAndTheSearchFollowsEveryChange();
    void aSearchOfOlderEntriesFindsTheWholeTextThroughItsCommonParts();
    void onlyTheNoteOfAnEntryChanges();
    void theJournalKeepsEveryOperation();
    void aDamagedImageIsNeverGivenOutAndTheCheckNamesItsEntries();
    void aFallbackRecordIsTakenInWholeAtTheNextOpen();
    void twoProgramsWritingAtOnceLoseNoEntry();
    void aSiteIsChangedByRevisionsAndFoundByItsAddress();
    void aSitesHistoryHoldsItsOperationsAndTheirKeyCounts();
    void aFileIsOfTheSiteItsNewestSaveNamed();
    void theGuardAsksOnlyWhenTheChipIsOfAnotherSite_data();
    void theGuardAsksOnlyWhenTheChipIsOfAnotherSite();

private:
    QString location_;
    // A data folder of the cases' own: fallback files of other tests are never taken in here.
    QTemporaryDir data_;
};
