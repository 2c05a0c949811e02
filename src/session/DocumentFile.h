#pragma once
// The file the document belongs to: what a plain Save writes, in which format, and for which
// controller type.

#include "model/TypeCatalogue.h"

#include <QString>

#include <optional>

enum class DocumentFormat { None = 0, DataFile = 1, ChipDump = 2 };

struct DocumentState {
    bool HasFileName = false; // the document can be saved without asking for a name
    QString DocumentPath;
    int SaveFormat = 0; // filter index of the last save dialog; 0 before the first
    // The format of the file at DocumentPath: a plain Save writes it in this format, so a data
    // file never replaces a chip dump (or the other way round) without a save dialog.
    DocumentFormat PathFormat = DocumentFormat::None;
    // The controller type whose data the file at DocumentPath holds. After a conversion to another
    // type a plain Save asks for a name, so the file is not replaced by another controller's data.
    std::optional<TDeviceType> PathType;
};
