// Opening File > Archive... on an SQLite archive of 10,000 entries: from the click to the dialog
// painted with its list, newest first. Prints the figure against its target; asserts nothing.

#include "ArchiveFill.h"
#include "app/ArchiveDialog.h"
#include "app/QtPrompts.h"
#include "views/PageControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ChipArchive archive(ParseArchiveLocation(folder.filePath("archive.sqlite")));
    constexpr int Entries = 10000;
    std::vector<double> addMs;
    if (!FillArchive(archive, Entries, addMs)) return 1;
    QtPrompts prompts;
    auto document = std::make_unique<IntercomStore>();
    PageControl pages;
    std::vector<double> runs;
    // Five opens on the same filled archive, each timed from building the dialog until its events
    // have been processed, so each figure covers construction, refresh and painting.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto* dialog = new ArchiveDialog(ArchiveDialogHost{DirectAccess(archive), prompts, Language::Russian, *document,
                                                           pages, [] { return TDeviceType(0); },
                                                           [](const ArchiveEntry&, const QByteArray&) { return false; },
                                                           [](const ArchiveEntry&, const QByteArray&) {}});
        dialog->show();
        dialog->Refresh();
        // The dialog paints only once pending events are handled, so the timer is read after this
        // call.
        QApplication::processEvents();
        runs.push_back(timer.nsecsElapsed() / 1e6);
        // Each run deletes its dialog, so the next run builds and fills a new one.
        delete dialog;
    }
    // The first run is read before the sort reorders the list, so it is reported on its own.
    const double first = runs.front();
    std::sort(runs.begin(), runs.end());
    // With five runs, runs.size() / 2 is 2: the third value after sorting, the median.
    QTextStream(stdout) << "archive window: opening it on " << Entries << " entries, painted: first " << first
                        << " ms, median of 5 " << runs[runs.size() / 2] << " ms (target <= 200 ms)\n";
    return 0;
}
