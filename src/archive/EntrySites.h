#pragma once
// The site an entry is of, named after the entry was made: a chip read in the window is kept at
// once, and the technician says which building it is of afterwards, perhaps after a sync sent the
// entry to the server. Each naming is a row of its own, never an overwrite, so two technicians who
// named one entry apart both keep theirs; the newest names the entry's site, which the archive
// then lists, matches and shows as the site's.

#include "archive/ChipArchive.h"

// Names `site` (a site's identifier) as the site of the entry `entryUuid`, in the name of this
// archive's login, technician and machine. False, with the archive's lastFailure(), when it was
// not kept.
bool NameEntrySite(ChipArchive& archive, const QString& entryUuid, const QString& site);
