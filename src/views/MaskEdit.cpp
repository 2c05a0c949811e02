#include "views/MaskEdit.h"

#include "views/CommandChords.h"
#include "views/FocusTracker.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <utility>

namespace {
// The line edit keeps this many pixels between its frame and its text on either side.
constexpr int TextSideMargin = 2;
} // namespace

MaskEdit::MaskEdit(const QString& objectName, Digits digits, QWidget* parent)
        : QLineEdit(parent), focus_(new FocusTracker(*this))
{
    setObjectName(objectName);
    setInputMask(QString(static_cast<int>(digits), QLatin1Char('9')) + QStringLiteral(";F"));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    // Never narrower than its digits: a small window scrolls the page instead of cutting them.
    const int widestDigits = qMax(fontMetrics().horizontalAdvance(QString(static_cast<int>(digits), QLatin1Char('F'))),
                                  fontMetrics().horizontalAdvance(QString(static_cast<int>(digits), QLatin1Char('8'))));
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    const QSize contents(widestDigits + fontMetrics().averageCharWidth() + 2 * TextSideMargin, fontMetrics().height());
    setMinimumWidth(style()->sizeFromContents(QStyle::CT_LineEdit, &frame, contents, this).width());
    connect(focus_, &FocusTracker::Entered, this, &MaskEdit::Entered);
    connect(focus_, &FocusTracker::Exited, this, &MaskEdit::Exited);
}

// The focus leaving the field while it is torn down reports nothing.
MaskEdit::~MaskEdit() { delete focus_; }

// The window's shortcuts come before the line edit's own editing chords (Ctrl+Z undoes in the
// window, not in the field).
bool MaskEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && IsCommandChord(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

// Control, Alt and Meta chords are the window's commands: they neither type nor paste into the
// digits, and the field's rules do not see them.
void MaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsCommandChord(*event)) {
        event->ignore();
        return;
    }
    clickSelectsAll_ = false; // the user works in the field by keys: a click then places the cursor
    if (keyHandler_) keyHandler_(*event, KeyPhase::Press);
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::keyReleaseEvent(QKeyEvent* event)
{
    if (IsCommandChord(*event)) {
        event->ignore();
        return;
    }
    if (keyHandler_) keyHandler_(*event, KeyPhase::Release);
    QLineEdit::keyReleaseEvent(event);
}

void MaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason: clickSelectsAll_ = true; break; // the press selects, once it arrives
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        clickSelectsAll_ = true;
        break;
    // The window became active again (after a dialog, or with a file just opened into it): the
    // text cursor is where it was, and a click into the field is its first click.
    case Qt::ActiveWindowFocusReason: clickSelectsAll_ = true; break;
    // Back from a menu: the user goes on where he was.
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::NoFocusReason: break;
    }
}

void MaskEdit::focusOutEvent(QFocusEvent* event)
{
    clickSelectsAll_ = false;
    selectingClickHeld_ = false;
    QLineEdit::focusOutEvent(event);
}

// The first click into a field just come to (by that click, by Tab or because the page put the
// focus there) selects the whole value wherever it lands; a further click places the text cursor.
void MaskEdit::mousePressEvent(QMouseEvent* event)
{
    if (std::exchange(clickSelectsAll_, false) && event->button() == Qt::LeftButton) {
        selectAll();
        selectingClickHeld_ = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

// A hand that shakes while that click is held does not shrink the selection.
void MaskEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (selectingClickHeld_) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::exchange(selectingClickHeld_, false)) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
