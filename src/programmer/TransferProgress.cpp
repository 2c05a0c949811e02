/*
 * Runs pending events on the first call, then only when 40 ms have passed since the last run.
 */
#include "programmer/TransferProgress.h"

#include <QCoreApplication>

namespace {
constexpr qint64 EventsEveryMs = 40;
} // namespace

void EventsBetweenBlocks::letThrough()
{
    if (sinceLast_.isValid() && sinceLast_.elapsed() < EventsEveryMs) return;
    QCoreApplication::processEvents();
    sinceLast_.start();
}
