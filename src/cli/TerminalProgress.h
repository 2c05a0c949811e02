#pragma once
// A transfer's progress as a bar on standard error, drawn only when it is a terminal. Ctrl+C
// stops the transfer between blocks rather than ending the process in the middle of one.

#include "programmer/TransferProgress.h"

class TerminalProgress : public TransferProgress {
public:
    TerminalProgress();
    void open() override {}
    void reset(int maximum) override;
    void advance(int position, qint64 bytes) override;
    void close() override;
    bool stopRequested() override;

    // From now on SIGINT asks the running transfer to stop instead of ending the process.
    static void StopOnInterrupt();
    // SIGINT came since StopOnInterrupt.
    static bool Interrupted();

private:
    bool terminal_;
    int maximum_ = 0;
    bool drawn_ = false;
};
