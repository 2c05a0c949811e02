/*
 * Switches the enabled state of actions, of three submenus and of the two reader buttons, with one
 * method per window event. A submenu is switched through its menuAction, which greys its entry in
 * the parent menu and leaves its items' own states alone. Chip items take their states from the
 * ChipItems columns and the controller type's row. After::Keep leaves an item as it was, so the
 * resulting states depend on which events came before.
 */
#include "app/CommandStates.h"

#include "programmer/Chips.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

using enum CommandId;
using enum CommandMenu;

void CommandStates::SetEnabled(CommandId id, bool enabled) { actions_[id].setEnabled(enabled); }
void CommandStates::SetEnabled(ChipItemId id, bool enabled) { actions_[id].setEnabled(enabled); }
void CommandStates::SetEnabled(CommandMenu menu, bool enabled) { Menu(menu).menuAction()->setEnabled(enabled); }
bool CommandStates::IsEnabled(CommandId id) const { return actions_[id].isEnabled(); }
bool CommandStates::IsEnabled(ChipItemId id) const { return actions_[id].isEnabled(); }
bool CommandStates::IsEnabled(CommandMenu menu) const { return Menu(menu).menuAction()->isEnabled(); }

QMenu& CommandStates::Menu(CommandMenu menu) const
{
    switch (menu) {
    case ReadChip: return menus_.readChip;
    case WriteChip: return menus_.writeChip;
    case Convert: return menus_.convert;
    }
    // Every CommandMenu enumerator returns above, so this line is never reached.
    Q_UNREACHABLE();
}

void CommandStates::AfterStartUp()
{
    for (const CommandMenu off : {WriteChip, Convert}) SetEnabled(off, false);
    for (const CommandId off : {FillCodes, SaveItem, SaveAsItem, ProgrammerMode}) SetEnabled(off, false);
    SetReaderButtons(false);
    for (const ChipItem& item : ChipItems())
        if (item.atStartUp != After::Keep) SetEnabled(item.id, item.atStartUp == After::On);
    for (const CommandId on : {Save, SaveAs}) SetEnabled(on, true);
}

void CommandStates::AfterNew(TDeviceType type)
{
    SetEnabled(WriteChip, true);
    SetEnabled(SaveItem, true);
    // When the type has no chip for New, chip is empty and every write item is turned off.
    const std::optional<ChipKind> chip = ControllerTypeOf(type).newWriteChip;
    for (const ChipItem& item : ChipItems())
        if (item.direction == ChipDirection::Write) SetEnabled(item.id, chip && item.kind == chip);
}

void CommandStates::AfterTypeChange(TDeviceType type)
{
    SetEnabled(ReadChip, true);
    for (const CommandMenu off : {WriteChip, Convert}) SetEnabled(off, false);
    for (const CommandId off : {Save, SaveAs, SaveItem, SaveAsItem, FillCodes}) SetEnabled(off, false);
    SetReaderButtons(false);
    const ControllerType& row = ControllerTypeOf(type);
    // A type with no read list leaves all read items as they were; items without a chip kind are
    // never touched.
    if (row.readItemsOnTypeChange) {
        for (const ChipItem& item : ChipItems())
            if (item.direction == ChipDirection::Read && item.kind)
                SetEnabled(item.id, row.readItemsOnTypeChange->contains(*item.kind));
    }
    // Write items are only turned off here, never on; a later New or fill turns them back on.
    for (const ChipItem& item : ChipItems())
        if (item.direction == ChipDirection::Write && item.kind && row.writeItemsOffOnTypeChange.contains(*item.kind))
            SetEnabled(item.id, false);
}

void CommandStates::AfterFill(Fill fill)
{
    const After fillCodes = PageFamilyOf(fill).fillCodes();
    for (const ChipItem& item : ChipItems())
        if (const After state = item.afterFill[fill]; state != After::Keep) SetEnabled(item.id, state == After::On);
    if (fillCodes != After::Keep) SetEnabled(FillCodes, fillCodes == After::On);
    // Whatever the tables say, after any fill both chip menus, every save command and the readers
    // are on.
    for (const CommandMenu on : {ReadChip, WriteChip}) SetEnabled(on, true);
    for (const CommandId on : {SaveItem, SaveAsItem, Save, SaveAs}) SetEnabled(on, true);
    SetReaderButtons(true);
}

void CommandStates::EnableSaving()
{
    for (const CommandId on : {Save, SaveItem, SaveAs}) SetEnabled(on, true);
}

void CommandStates::SetReaderButtons(bool enabled)
{
    readers_.touchMemory.setEnabled(enabled);
    readers_.rfid.setEnabled(enabled);
}
