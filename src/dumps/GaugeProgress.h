#pragma once
// A transfer's progress on a gauge inside a dialog: the bar moves with every block or page and
// its text shows the bytes moved so far, repainted at once while the transfer holds the interface.
// Between blocks the dialog's pending events are let through, so that its Cancel is seen.

#include "programmer/TransferProgress.h"

class QProgressBar;

class GaugeProgress : public TransferProgress {
public:
    explicit GaugeProgress(QProgressBar& gauge) : gauge_(gauge) {}
    void open() override;
    void reset(int maximum) override;
    void advance(int position, qint64 bytes) override;
    void close() override {}
    bool stopRequested() override;
    // The dialog's Cancel: the running transfer stops at its next block or page.
    void requestStop() { stopRequested_ = true; }

private:
    void show(int position, qint64 bytes);
    QProgressBar& gauge_;
    bool stopRequested_ = false;
    EventsBetweenBlocks events_;
};
