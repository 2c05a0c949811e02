#pragma once
// What a whole-chip transfer shows while it runs: a byte count and a gauge. The window shows a
// small dialog, kavro-cli a bar on a terminal, tests record the positions.

#include <QElapsedTimer>
#include <QtGlobal>

class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void open() = 0;
    // The gauge goes back to 0 with this maximum; the byte count to 0.
    virtual void reset(int maximum) = 0;
    // Gauge position and byte count, shown at once.
    virtual void advance(int position, qint64 bytes) = 0;
    virtual void close() = 0;
    // Asked between the blocks of a read and after each page of a write: true once the user asked
    // to stop the transfer. The window lets its pending events through here, so that its Cancel
    // is seen while the transfer holds the interface.
    virtual bool stopRequested() { return false; }
};

// A dialog's pending events (its Cancel, Escape, repaints) let through between blocks, at most
// every 40 ms: often enough that Cancel is seen at once, seldom enough that no block waits for
// the event loop.
class EventsBetweenBlocks {
public:
    void letThrough();

private:
    QElapsedTimer sinceLast_;
};

class NoProgress : public TransferProgress {
public:
    void open() override {}
    void reset(int) override {}
    void advance(int, qint64) override {}
    void close() override {}
};
