#include "views/StringGrid.h"

#include "views/CommandChords.h"
#include "views/FocusTracker.h"
#include "views/GridTextModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <optional>

// The grid's own editor: its key events reach the grid's key handler before the delegate acts
// on them (Escape, Tab and Enter close the editor there), and a closed editor is forgotten at once.
class StringGridDelegate : public QStyledItemDelegate {
public:
    explicit StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // The grid is being torn down; the view may still close its editor after this.
    void Detach() { grid_ = nullptr; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && grid_) grid_->EditorOpened(line);
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (grid_ && editor == grid_->editor_) grid_->EditorClosed();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's shortcuts come before the cell editor's own editing chords.
        if (event->type() == QEvent::ShortcutOverride && IsCommandChord(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        if (grid_ && watched == grid_->editor_ && !grid_->resendingToEditor_) {
            if (event->type() == QEvent::KeyPress &&
                grid_->DeliverKey(*static_cast<QKeyEvent*>(event), KeyPhase::Press))
                return true;
            if (event->type() == QEvent::KeyRelease &&
                grid_->DeliverKey(*static_cast<QKeyEvent*>(event), KeyPhase::Release))
                return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    StringGrid* grid_;
};

StringGrid::StringGrid(const QString& objectName, int columns, int rows, QWidget* parent)
        : QTableView(parent), texts_(new GridTextModel(columns, rows, palette().button(), this)),
          focus_(new FocusTracker(*this))
{
    setObjectName(objectName);
    setModel(texts_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    delegate_ = new StringGridDelegate(this);
    setItemDelegate(delegate_);
    SetEditable(false);
    connect(focus_, &FocusTracker::Entered, this, &StringGrid::Entered);
    connect(focus_, &FocusTracker::Exited, this, &StringGrid::Exited);
}

// What the widget tears down after this (its editor, the focus leaving it) no longer reaches the
// grid's own parts.
StringGrid::~StringGrid()
{
    delegate_->Detach();
    delete focus_;
}

void StringGrid::SetEditable(bool editable)
{
    setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

int StringGrid::FitColumns(const QStringList& samples)
{
    const QFontMetrics metrics = fontMetrics();
    const int padding = 16;
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    for (int column = 0; column < columnCount(); ++column) {
        setColumnWidth(column,
                       metrics.horizontalAdvance(samples.value(column, samples.value(samples.size() - 1))) + padding);
        width += columnWidth(column);
    }
    return width;
}

bool StringGrid::IsFixed(const QModelIndex& index) const { return index.row() == 0 || index.column() == 0; }

int StringGrid::rowCount() const { return texts_->rowCount(); }
int StringGrid::columnCount() const { return texts_->columnCount(); }

QString StringGrid::Cell(int column, int row) const
{
    if (editor_ && column == Col() && row == Row()) return editor_->text();
    return texts_->Text(column, row);
}

void StringGrid::SetCell(int column, int row, const QString& text)
{
    if (column < 0 || row < 0 || column >= columnCount() || row >= rowCount()) return;
    if (editor_ && column == Col() && row == Row()) editor_->setText(text);
    texts_->SetText(column, row, text);
}

void StringGrid::SetCells(const QList<QString>& texts)
{
    texts_->SetRows(0, texts);
    ShowInEditor(0, rowCount() - 1);
}

QRect StringGrid::CellRect(int column, int row) const { return visualRect(texts_->index(row, column)); }

int StringGrid::Col() const { return HasFreeCells() ? qMax(1, currentIndex().column()) : currentIndex().column(); }
int StringGrid::Row() const { return HasFreeCells() ? qMax(1, currentIndex().row()) : currentIndex().row(); }

void StringGrid::SelectCell(int column, int row)
{
    const int first = HasFreeCells() ? 1 : 0;
    setCurrentIndex(texts_->index(qBound(first, row, rowCount() - 1), qBound(first, column, columnCount() - 1)));
}

void StringGrid::ResetView()
{
    SelectCell(1, 1);
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

QList<QString> StringGrid::RowOf(const QStringList& cells) const
{
    QList<QString> row = cells;
    row.resize(columnCount());
    return row;
}

void StringGrid::ShowInEditor(int firstRow, int lastRow)
{
    if (editor_ && Row() >= firstRow && Row() <= lastRow) editor_->setText(texts_->Text(Col(), Row()));
}

void StringGrid::BeginRows(const QStringList& headers)
{
    if (!filling_) currentBeforeFill_ = currentIndex();
    filling_ = true;
    // The rows below the first go as one block: an editor open in one of them closes, and the
    // cursor waits in row 1 until the fill ends.
    texts_->SetRowCount(2);
    texts_->SetRows(0, RowOf(headers));
    ShowInEditor(0, 0);
    firstRowPending_ = true;
}

void StringGrid::AppendRow(const QStringList& cells) { AppendRows(RowOf(cells)); }

void StringGrid::AppendRows(QList<QString> texts)
{
    if (firstRowPending_ && texts.size() >= columnCount()) {
        texts_->SetRows(1, texts.first(columnCount()));
        ShowInEditor(1, 1);
        texts.remove(0, columnCount());
        firstRowPending_ = false;
    }
    texts_->AppendRows(std::move(texts));
}

void StringGrid::EndRows()
{
    const QModelIndex before = currentBeforeFill_;
    if (before.isValid() && before.row() < rowCount() && before.column() < columnCount())
        setCurrentIndex(texts_->index(before.row(), before.column()));
    filling_ = false;
}

bool StringGrid::DeliverKey(QKeyEvent& event, KeyPhase phase)
{
    if (!TakeKeyboardPath(event, phase) && (!keyHandler_ || !keyHandler_(event, phase))) return false;
    event.accept();
    return true;
}

namespace {

// The move of Ctrl with an arrow key, in columns and rows.
std::optional<QPoint> CursorStep(const QKeyEvent& event)
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Left: return QPoint(-1, 0);
    case Qt::Key_Right: return QPoint(1, 0);
    case Qt::Key_Up: return QPoint(0, -1);
    case Qt::Key_Down: return QPoint(0, 1);
    default: return std::nullopt;
    }
}

// Ctrl+Tab leaves the table forwards, Ctrl+Shift+Tab (Ctrl+Backtab) backwards.
std::optional<bool> LeavesForward(const QKeyEvent& event)
{
    if (!(event.modifiers() & Qt::ControlModifier) || (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    if (event.key() == Qt::Key_Backtab) return false;
    if (event.key() == Qt::Key_Tab) return !(event.modifiers() & Qt::ShiftModifier);
    return std::nullopt;
}

} // namespace

// The keyboard's way around the table's own key rules: Ctrl with an arrow key moves the cursor to
// the next cell as a click on it would, Ctrl+Tab and Ctrl+Shift+Tab go on to the next or previous
// control as a click there would. The key handler never sees these keys.
bool StringGrid::TakeKeyboardPath(const QKeyEvent& event, KeyPhase phase)
{
    const std::optional<QPoint> step = CursorStep(event);
    const std::optional<bool> forward = LeavesForward(event);
    if (!step && !forward) return false;
    if (phase == KeyPhase::Release) return true;
    if (step) {
        SelectCell(Col() + step->x(), Row() + step->y());
        return true;
    }
    // From the table itself, not from its cell editor (which closes as the focus leaves it).
    if (editor_) setFocus(Qt::OtherFocusReason);
    QWidget::focusNextPrevChild(*forward);
    return true;
}

// Keys reach the handler here, before the view's own use of them: Tab and Backtab would
// otherwise move the cursor without a key event.
bool StringGrid::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (DeliverKey(*static_cast<QKeyEvent*>(event), KeyPhase::Press)) return true;
        // With "any key starts editing" the view opens the editor and sends it this same key;
        // the handler has seen it already.
        resendingToEditor_ = true;
        const bool handled = QTableView::event(event);
        resendingToEditor_ = false;
        return handled;
    }
    if (event->type() == QEvent::KeyRelease && DeliverKey(*static_cast<QKeyEvent*>(event), KeyPhase::Release))
        return true;
    return QTableView::event(event);
}

// A click on a label cell gives the grid the focus and leaves the current cell where it is.
void StringGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && IsFixed(index) && HasFreeCells()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && IsFixed(index) && HasFreeCells()) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Whatever moved it (a drag, a removed row, the program), the cursor stays off the labels.
    if (current.isValid() && IsFixed(current) && HasFreeCells()) {
        setCurrentIndex(model()->index(qMax(1, current.row()), qMax(1, current.column())));
        return;
    }
    QTableView::currentChanged(current, previous);
    if (!filling_ && current.isValid()) emit CellSelected(current.column(), current.row());
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The fixed row and column are labels: the cursor stays in the cells below and beside them.
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    if (!target.isValid() || !HasFreeCells()) return target;
    return model()->index(qMax(1, target.row()), qMax(1, target.column()));
}
