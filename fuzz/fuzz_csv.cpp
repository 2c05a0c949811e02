// libFuzzer target over the key list import: the first input byte picks the controller type whose
// page the keys go to (bit 0 of the second the G300's DS1995 page), the rest is the CSV file's
// bytes, taken as kavro-cli keys import and the window's import take them: decoded, split into
// records and stored into the record; each line's outcome is worded, and the page's keys are
// exported again as a saved list would be.

#include "FuzzSupport.h"
#include "model/TypeCatalogue.h"
#include "documents/KeyCsv.h"
#include "model/IntercomData.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    static const auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    const KeyPage page{AllDeviceTypes[data[0] % DeviceTypeCount], (data[1] & 1) != 0};
    const QByteArray csv(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const KeyCsvImport imported = ImportKeyCsv(csv, *store, page, Language::English);
    // A refused file stores nothing.
    Require(!imported.fileError || imported.lines.empty());
    for (const KeyLineReport& report : imported.lines) KeyLineText(report, Language::English);
    ExportKeyCsv(*store, page, Language::English);
    return 0;
}
