#pragma once
// Who makes the entries and journal rows of this program: the technician's name and machine as
// configured (KAVRO_TECHNICIAN, KAVRO_MACHINE; the machine is the host's name when not given). The
// database login is added by the archive: the server's login, or the system user for a file.

#include <QString>

struct ArchiveAuthor {
    QString technician;
    QString machine;
};

ArchiveAuthor ArchiveAuthorFromEnvironment();

// The system user running the program: the login an SQLite archive records.
QString SystemLogin();
