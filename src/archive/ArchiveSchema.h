#pragma once
// The archive's tables, built up by numbered steps. A database records the steps it has taken in
// schema_version; a program that finds every step taken changes nothing, so a login with no
// right to change tables uses an archive its owner has set up. The steps missing are taken once,
// in one transaction under a lock that every program of every machine takes first.

#include "archive/ArchiveLocation.h"

#include <QSqlDatabase>
#include <QStringList>

// The step the archive's tables are at after every step of this program.
int ArchiveSchemaVersion();

// Takes the steps the database has not taken; false with the database's reason when one fails
// (nothing of the steps is then kept).
bool UpgradeArchiveSchema(QSqlDatabase& db, ArchiveLocation::Kind kind, QString* failure);

// Every step as one script an owner may run by hand; each statement may be run again.
QStringList ArchiveSchemaScript(ArchiveLocation::Kind kind);

// A service company's server: the technicians' group role, what it may do, and the rows each of
// its logins may change. Every technician reads every entry and adds their own; one changes the
// notes of their own entries only; only the owner of the tables marks an entry deleted or brings
// it back. Each statement may be run again.
QStringList ArchiveAccessScript();

// The group role every technician's login is made a member of.
inline const QString TechnicianRole = QStringLiteral("kavro_technician");
