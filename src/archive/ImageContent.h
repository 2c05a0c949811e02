#pragma once
// What a chip image holds in its controller's terms: decoded with the layout its type reads that
// chip with, its keys and codes. Used to tell which building's controller a chip is of.

#include "documents/RecordContent.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The keys and codes of `image`, read from a `chip` as a record of the type whose list text is
// `type`; nothing when the type keeps no record on that chip, is not known, or the bytes are
// rejected as damaged. Never asks anything.
std::optional<RecordContent> ImageContent(const QByteArray& image, const QString& chip, const QString& type);

// Memory as it leaves the factory or an erase: every byte 0xFF, or every byte 0.
bool IsBlankImage(const QByteArray& image);
