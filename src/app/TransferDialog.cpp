/*
 * Shows a chip transfer's progress in a modal dialog and lets the user ask the transfer to stop.
 * TransferDialogProgress owns a TForm3 from open() to close() and passes reset() and advance() on
 * to it while it exists. Between blocks, stopRequested() lets pending events run and then reads
 * the dialog's stop flag. Calls made before open() or after close() do nothing, and
 * stopRequested() then answers false.
 */
#include "app/TransferDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr Bilingual CancelCaption{"&Отмена", "&Cancel"};
} // namespace

TForm3::TForm3(QWidget* parent, Language language) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Передача данных"));
    setWindowModality(Qt::ApplicationModal);
    auto* label = new QLabel(QStringLiteral("передано байт"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    CGauge1 = new QProgressBar(this);
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    CGauge1->setTextVisible(false);
    CGauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: lime; }"));
    CancelButton = new QPushButton(CancelCaption.in(language), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false); // a stray Enter does not stop a transfer
    connect(CancelButton, &QPushButton::clicked, this, &TForm3::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Edit1);
    layout->addWidget(CancelButton, 0, Qt::AlignRight);
    layout->addStretch();
    layout->addWidget(CGauge1);
    setFixedWidth(260);
}

// This does not close the dialog. It only records the request and greys out Cancel, so a second
// press or Escape changes nothing, and the transfer ends at its next stopRequested() check.
void TForm3::reject()
{
    stopRequested_ = true;
    CancelButton->setEnabled(false);
}

void TForm3::Reset(int maximum)
{
    // A new transfer starts with the gauge at 0 of maximum and the byte count at 0.
    CGauge1->setRange(0, maximum);
    CGauge1->setValue(0);
    Edit1->setText(QStringLiteral("0"));
}

void TForm3::Advance(int position, qint64 bytes)
{
    CGauge1->setValue(position);
    Edit1->setText(QString::number(bytes));
    Edit1->repaint();
    CGauge1->repaint();
}

void TransferDialogProgress::open()
{
    // The language is asked for at each open, so every dialog shows the session's language of that
    // moment.
    dialog_ = std::make_unique<TForm3>(window_, language_());
    dialog_->show();
    dialog_->repaint();
}

void TransferDialogProgress::reset(int maximum)
{
    if (dialog_) dialog_->Reset(maximum);
}

void TransferDialogProgress::advance(int position, qint64 bytes)
{
    if (dialog_) dialog_->Advance(position, bytes);
}

bool TransferDialogProgress::stopRequested()
{
    if (!dialog_) return false;
    events_.letThrough();
    return dialog_ && dialog_->StopRequested();
}

void TransferDialogProgress::close()
{
    dialog_.reset();
    // The user goes on where the transfer started.
    window_->activateWindow();
}
