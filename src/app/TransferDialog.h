#pragma once
// TForm3, the progress dialog of a chip transfer: "передано байт" with the byte count, a lime
// gauge along its bottom and Cancel. A transfer opens it and closes it at its end; the count and
// gauge repaint at once, because the transfer holds the interface while it runs. While it is
// open it takes all input, so that nothing but Cancel reaches the window between two blocks.

#include "model/Language.h"
#include "programmer/TransferProgress.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(QWidget* parent, Language language);

    void Reset(int maximum);
    void Advance(int position, qint64 bytes);
    // Cancel or Escape was pressed.
    bool StopRequested() const { return stopRequested_; }

    // Escape asks the transfer to stop; the transfer closes the dialog.
    void reject() override;

private:
    QLineEdit* Edit1;
    QProgressBar* CGauge1;
    QPushButton* CancelButton;
    bool stopRequested_ = false;
};

// The window's progress of a transfer: a TForm3 for as long as the transfer runs.
class TransferDialogProgress : public TransferProgress {
public:
    TransferDialogProgress(QWidget* window, std::function<Language()> language)
            : window_(window), language_(std::move(language))
    {
    }

    void open() override;
    void reset(int maximum) override;
    void advance(int position, qint64 bytes) override;
    void close() override;
    // Lets the pending events through (Cancel, Escape, repaints), then tells whether to stop.
    bool stopRequested() override;

private:
    QWidget* window_;
    std::function<Language()> language_;
    std::unique_ptr<TForm3> dialog_;
    EventsBetweenBlocks events_;
};
