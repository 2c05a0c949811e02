/*
 * Drives a QProgressBar for a transfer and keeps the stop flag that the dialog's Cancel sets and
 * the transfer polls.
 */
#include "dumps/GaugeProgress.h"

#include <QProgressBar>

void GaugeProgress::open()
{
    stopRequested_ = false;
    reset(1);
}

bool GaugeProgress::stopRequested()
{
    // Pending events are handled before the flag is read, so a Cancel click still waiting in the
    // queue counts now.
    events_.letThrough();
    return stopRequested_;
}

void GaugeProgress::reset(int maximum)
{
    gauge_.setRange(0, maximum);
    show(0, 0);
}

void GaugeProgress::advance(int position, qint64 bytes) { show(position, bytes); }

void GaugeProgress::show(int position, qint64 bytes)
{
    gauge_.setValue(position);
    gauge_.setFormat(QStringLiteral("передано байт: %1").arg(bytes));
    gauge_.repaint();
}
