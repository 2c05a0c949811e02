#pragma once
// The chip archive as kavro-cli's chip commands use it: opened on first use, and an archive that
// cannot be used is a warning on standard error, never the end of the chip operation.

#include "archive/ArchiveRecorder.h"

#include <memory>
#include <optional>

class CliArchive {
public:
    ChipArchive& archive();
    ArchiveRecorder& recorder();
    // Keeps the image; false when it is kept nowhere, neither in the archive nor as a fallback file.
    bool keep(ArchiveEntry entry, const QByteArray& image) { return recorder().keep(std::move(entry), image); }
    // One row of the journal of chip operations, naming the chip's site when known.
    void journal(const QString& operation, const QString& chip, const QString& result, const QString& sha256 = {},
                 const QString& site = {})
    {
        recorder().journal(operation, chip, {}, result, sha256, site);
    }

    // The site a user names by its identifier or its address, for --site: its identifier; empty
    // for an empty text. Nothing, said with `status` set, when no site or several have that
    // address, or when the archive cannot be used and `needed`; an archive that cannot be used is
    // only a warning when not `needed` (a chip operation goes on without its site).
    std::optional<QString> site(const QString& text, bool needed, int* status);

private:
    std::unique_ptr<ChipArchive> archive_;
    std::unique_ptr<ArchiveRecorder> recorder_;
};
