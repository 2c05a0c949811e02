#pragma once
// The identifiers of the archive's rows, made on the machine that makes the row so that two
// archives that exchange rows (a laptop and the company's server) agree on which rows they share.
// Time-ordered (UUID version 7): rows made later sort later, and an index on them stays compact.

#include <QDateTime>
#include <QString>

// A new identifier for a row made at `time`, in the usual 8-4-4-4-12 lower-case hex form.
QString NewArchiveUuid(const QDateTime& time = QDateTime::currentDateTimeUtc());

// The identifier of a row that was kept without one, the same each time from the same content
// (UUID version 8, from the content's SHA-256).
QString ArchiveUuidOfContent(const QByteArray& content);
