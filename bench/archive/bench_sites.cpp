// The sites of a service company in an SQLite archive: what telling a chip's site costs before a
// write (the guard), and a site's history with the key count of every image. 300 sites, each
// with five reads of a PKU-630 controller (the largest record read from a 24C64) made over the
// years, a few keys added each time. Prints figures; asserts nothing.

#include "archive/ArchiveRecorder.h"
#include "archive/ImageContent.h"
#include "archive/SiteMatching.h"
#include "archive/SiteStore.h"
#include "codecs/CodecTables.h"
#include "documents/PageTerms.h"
#include "model/TableSpecs.h"
#include "programmer/Chips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

constexpr int Sites = 300;
constexpr int ReadsPerSite = 5;
constexpr TDeviceType Type = TDeviceType::PKU630;
constexpr ChipKind Chip = ChipKind::C24C64;

// Building `building`'s controller with `count` keys in its page's first table.
QByteArray BuildingImage(int building, int count)
{
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    const TableSpec& spec = TableSpecOf(PageTables(Type).front().table);
    int placed = 0;
    for (int row = 1; row <= spec.rows && placed < count; ++row)
        for (int column = 1; column < spec.columns && placed < count; ++column)
            if (const auto slot = SlotOfCell(spec, {column, row}))
                KeyOfSlot(*store, spec, *slot).bytes = {std::uint8_t(building), std::uint8_t(building >> 8),
                                                        std::uint8_t(placed++), 0xFF};
    return WriteEncodingFor(Chip, Type).layout->encode(*store);
}

double MsSince(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QTextStream out(stdout);
    ChipArchive archive(ParseArchiveLocation(data.filePath("archive.sqlite")));
    SiteStore sites(archive);
    ArchiveRecorder recorder(archive, [&out](const QString& failure, const QString&) { out << failure << '\n'; });
    const QString chip = QLatin1String(ChipName(Chip));
    const QString type = TypeText(Type);
    QString last;
    for (int building = 1; building <= Sites; ++building) {
        const auto site = sites.Add({QStringLiteral("ул. Лесная, %1").arg(building), QStringLiteral("1"), type, {}});
        if (!site) {
            out << archive.lastFailure() << '\n';
            return 1;
        }
        last = site->site;
        for (int read = 0; read < ReadsPerSite; ++read) {
            ArchiveEntry entry;
            entry.chip = chip;
            entry.type = type;
            entry.source = ArchiveSource::Read;
            entry.site = site->site;
            recorder.keepRead(entry, BuildingImage(building, 40 + 5 * read));
        }
    }
    const QByteArray readAgain = BuildingImage(Sites, 70);

    QElapsedTimer timer;
    timer.start();
    const int decodes = 200;
    for (int i = 0; i < decodes; ++i) ImageContent(readAgain, chip, type);
    out << "decode a " << chip << " as " << type << " and count its keys: " << MsSince(timer) / decodes << " ms\n";

    timer.restart();
    const auto matches = MatchSites(archive, readAgain, chip, type);
    out << "match a chip read again against " << Sites << " sites (" << Sites * ReadsPerSite
        << " entries): " << MsSince(timer) << " ms, first: "
        << (matches && !matches->isEmpty() ? SiteName(matches->first().site.details, Language::English) : "none")
        << '\n';

    timer.restart();
    const auto history = sites.History(last);
    out << "a site's history with " << (history ? history->events.size() : 0)
        << " operations and their key counts: " << MsSince(timer) << " ms\n";

    timer.restart();
    const auto found = sites.List(QStringLiteral("ЛЕСНАЯ, 29"));
    out << "search " << Sites << " sites by address: " << MsSince(timer) << " ms (" << (found ? found->size() : 0)
        << " found)\n";
    return 0;
}
