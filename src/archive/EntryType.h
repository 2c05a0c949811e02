#pragma once
// The controller type an archive entry or a site names by its list text.

#include "archive/ChipArchive.h"
#include "model/TypeCatalogue.h"

#include <optional>

// The type whose list text is `listText`, letter case ignored; none for an empty or unknown text.
std::optional<TDeviceType> TypeNamed(const QString& listText);
// The type whose list text the entry holds; none for an entry without one.
inline std::optional<TDeviceType> TypeOfEntry(const ArchiveEntry& entry) { return TypeNamed(entry.type); }
