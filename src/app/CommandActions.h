#pragma once
// The window's commands: one QAction per command, each made once from its row of one table
// (object name, captions in both languages, hint, shortcut, icon, handler) and held by id. The
// menus and the tool bar show these same actions, so a shortcut shows beside its menu item by
// itself and an enabled state set here holds wherever the command appears. The chip items of
// the Read, Write and Copy menus are commands too, one per chip item, and so is every
// conversion.

#include "model/IdTable.h"
#include "model/Language.h"
#include "programmer/Chips.h"

#include <array>
#include <vector>

class QAction;
class QWidget;
class Session;
class TForm1;
struct ConversionRule;

enum class CommandId {
    New,
    Open,
    Save,       // the tool button and Ctrl+S
    SaveAs,     // the state the save-as command keeps beside its menu item
    SaveItem,   // File > Save, disabled at start-up while the Save action is not
    SaveAsItem, // File > Save As
    ExportKeys,
    ImportKeys,
    CompareWithFile,
    Print,
    Archive,
    Exit,        // File > Exit and the tool button
    MenuBarExit, // Exit on the menu bar, with its own mnemonic
    Undo,
    Redo,
    FindKey,
    FillCodes,
    ProgrammerMode, // also the tool button PX17, enabled while a programmer answers
    Sound,
    VerifyAfterWrite,
    BackupBeforeWrite,
    PreviewWrite,
    About,
};
inline constexpr int CommandCount = EnumeratorCount<CommandId>();

class CommandActions {
public:
    // Makes every command's action as a child of `window`; the handlers come with ConnectHandlers.
    explicit CommandActions(QWidget& window);

    // Connects each command with a handler of the form to it; chip items and conversions run
    // through the form's chip and conversion handlers.
    void ConnectHandlers(TForm1& form);
    // The write options: checked as the session starts them, and the session follows them.
    void ConnectOptions(Session& session);
    // Captions and hints in `language`; the menu items whose key belongs to another action show
    // that key in their shortcut column.
    void ApplyCaptions(Language language);

    QAction& operator[](CommandId id) const { return *commands_[static_cast<std::size_t>(id)]; }
    QAction& operator[](ChipItemId id) const { return *chipItems_[static_cast<std::size_t>(id)]; }
    // The conversions' actions, in the order of Conversions().
    const std::vector<QAction*>& ConversionActions() const { return conversions_; }

private:
    std::array<QAction*, CommandCount> commands_{};
    std::array<QAction*, ChipItemCount> chipItems_{};
    std::vector<QAction*> conversions_;
};
