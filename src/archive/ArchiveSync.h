#pragma once
// A laptop's archive kept in step with a company's server. Every chip operation is kept in the
// local SQLite archive first and never waits on the network; a sync then sends the server what it
// does not hold and takes what other technicians added. Rows are named by identifiers made where
// they were made, so a row sent or taken twice is kept once: a sync cut off at any point is simply
// run again. Images travel once, by their SHA-256, and one that does not match it is never kept.

#include "archive/ArchiveLocation.h"
#include "model/Language.h"

#include <QString>

#include <optional>

// How many rows of each kind a sync sent or took.
struct SyncCounts {
    qint64 entries = 0;
    qint64 images = 0;
    qint64 journalRows = 0;
    qint64 sites = 0;
    qint64 siteRevisions = 0;
    qint64 noteRevisions = 0;
    qint64 entrySites = 0; // namings of entries' sites
};

struct SyncOutcome {
    enum class Failure { None, ServerUnusable, LocalUnusable, DamagedImage };
    SyncCounts sent;
    SyncCounts received;
    // Entries of this machine the server does not hold yet (-1 when the local archive cannot say).
    qint64 waiting = -1;
    Failure failure = Failure::None;
    QString failureText; // naming the archive or the server, and the image refused
    bool ok() const { return failure == Failure::None; }
};

class ArchiveSync {
public:
    ArchiveSync(ArchiveLocation local, ArchiveLocation server, Language language = Language::English);

    const ArchiveLocation& server() const { return server_; }
    void setLanguage(Language language) { language_ = language; }
    // Rows sent or taken in one transaction of each side.
    void setBatchRows(int rows) { batchRows_ = rows; }

    // Sends, then takes, each kind of row in turn, batch by batch; stops at the first failure,
    // what was done before it kept.
    SyncOutcome Run();
    // Entries of this machine the server does not hold yet; asks nothing of the server.
    std::optional<qint64> Waiting();

private:
    ArchiveLocation local_;
    ArchiveLocation server_;
    Language language_;
    int batchRows_ = 500;
};

// The local archive a sync works on: the file KAVRO_ARCHIVE names, or the default one (also when
// KAVRO_ARCHIVE names a server: what it could not take waits in the default one).
ArchiveLocation SyncedLocalArchive();
