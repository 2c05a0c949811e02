#pragma once
// The enabled states of the window's commands, menus and reader buttons, addressed by their ids
// and set by the tables of start-up, New, the type change and the fills.

#include "app/CommandActions.h"
#include "model/ControllerTypes.h"

class QMenu;
class QWidget;

// The submenus that are switched as a whole.
enum class CommandMenu { ReadChip, WriteChip, Convert };

struct CommandMenus {
    QMenu& readChip;
    QMenu& writeChip;
    QMenu& convert;
};

// The two key reader toggle buttons of the tool bar.
struct ReaderControls {
    QWidget& touchMemory;
    QWidget& rfid;
};

class CommandStates {
public:
    CommandStates(const CommandActions& actions, CommandMenus menus, ReaderControls readers)
            : actions_(actions), menus_(menus), readers_(readers)
    {
    }

    void SetEnabled(CommandId id, bool enabled);
    void SetEnabled(ChipItemId id, bool enabled);
    void SetEnabled(CommandMenu menu, bool enabled);
    bool IsEnabled(CommandId id) const;
    bool IsEnabled(ChipItemId id) const;
    bool IsEnabled(CommandMenu menu) const;

    // After the window was built: nothing current, only the 24C16 read item and the save action.
    void AfterStartUp();
    // New: the write menu and the write item of the type's chip.
    void AfterNew(TDeviceType type);
    // A user's pick in the type list: reading on, writing and saving off until a data set is current.
    void AfterTypeChange(TDeviceType type);
    // Every fill: the chip items of its table, and the commands every current data set has.
    void AfterFill(Fill fill);
    // A loaded data file can be saved.
    void EnableSaving();
    void SetReaderButtons(bool enabled);

private:
    QMenu& Menu(CommandMenu menu) const;

    const CommandActions& actions_;
    CommandMenus menus_;
    ReaderControls readers_;
};
