#include "app/ReaderMenuItems.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMenu>

namespace {
// Ctrl+T for the touch-memory reader and Ctrl+I for the RFID reader: no other command of the window
// has them, and as chords they never type into a cell or a field.
constexpr QKeyCombination TouchMemoryKey = Qt::CTRL | Qt::Key_T;
constexpr QKeyCombination RfidKey = Qt::CTRL | Qt::Key_I;
} // namespace

ReaderMenuItems::ReaderMenuItems(QMenu& commands, QAbstractButton& touchMemory, QAbstractButton& rfid)
        : QObject(&commands)
{
    commands.addSeparator();
    AddItem(commands, "MCmd_ReadTM", TouchMemoryKey, touchMemory);
    AddItem(commands, "MCmd_ReadRfid", RfidKey, rfid);
}

void ReaderMenuItems::TakeButtonCaptions()
{
    for (auto item = items_.cbegin(); item != items_.cend(); ++item)
        item.value()->setText(static_cast<QAbstractButton*>(item.key())->text());
}

void ReaderMenuItems::AddItem(QMenu& commands, const char* name, QKeyCombination shortcut, QAbstractButton& button)
{
    auto* item = new QAction(&commands);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(QKeySequence(shortcut));
    item->setCheckable(true);
    item->setChecked(button.isChecked());
    item->setEnabled(button.isEnabled());
    commands.addAction(item);
    connect(item, &QAction::triggered, &button, [item, &button] {
        button.click();
        // A click that started nothing left the button up; the item says what the button says.
        item->setChecked(button.isChecked());
    });
    connect(&button, &QAbstractButton::toggled, item, &QAction::setChecked);
    items_.insert(&button, item);
    button.installEventFilter(this);
}

bool ReaderMenuItems::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        if (QAction* item = items_.value(watched)) item->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
    return QObject::eventFilter(watched, event);
}
