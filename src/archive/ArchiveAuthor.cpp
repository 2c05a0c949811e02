/*
 * Tells who writes archive records, from environment settings and the system account.
 */
#include "archive/ArchiveAuthor.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

ArchiveAuthor ArchiveAuthorFromEnvironment()
{
    const QString machine = qEnvironmentVariable("KAVRO_MACHINE");
    // An unset or empty KAVRO_MACHINE falls back to the host name; the technician may stay empty.
    return {qEnvironmentVariable("KAVRO_TECHNICIAN"), machine.isEmpty() ? QSysInfo::machineHostName() : machine};
}

QString SystemLogin()
{
    // The account itself, not $USER, which anyone may set.
    const passwd* account = ::getpwuid(::geteuid());
    // Without an account entry, the numeric user id is used.
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
}
