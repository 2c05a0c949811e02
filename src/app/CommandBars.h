#pragma once
// The menu bar and the tool bar of the main window, built from the window's command actions:
// every menu item and tool button shows the one action of its command. Menus have their own
// small table (object name, captions, mnemonic letter); the tool bar's own controls, the
// reader toggle buttons, the type list and the language list, are held here for the window to
// connect. The keyboard's ways into the menus and the reader buttons' menu items come with them.

#include "model/IdTable.h"
#include "model/Language.h"
#include "model/TypeCatalogue.h"

#include <array>
#include <optional>

class CommandActions;
class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;
class ReaderMenuItems;

enum class MenuId { File, Recent, CompareChip, Edit, Commands, ReadChip, WriteChip, CopyChip, Convert, Configuration };

class CommandBars {
public:
    CommandBars(QMainWindow& window, const CommandActions& actions);

    // Captions and hints of menus and tool bar controls in `language`, the mnemonic letter of
    // each menu bar entry marked; after the actions' own captions.
    void ApplyCaptions(Language language);

    QMenu& Menu(MenuId id) const;
    QToolButton& TouchMemoryReader() const { return *touchMemory_; }
    QToolButton& RfidReader() const { return *rfid_; }
    QComboBox& TypeList() const { return *typeList_; }
    QComboBox& LanguageList() const { return *languageList_; }
    // The lists show a type and a language the window took by itself, announcing no change.
    void ShowTypeSilently(std::optional<TDeviceType> type);
    void ShowLanguageSilently(Language language);

private:
    void BuildMenus();
    void BuildToolBar();
    QMenu* AddMenu(MenuId id, QMenu* parent);
    QToolButton* AddToolButton(const char* name, QAction* action = nullptr);

    QMainWindow& window_;
    const CommandActions& actions_;
    std::array<QMenu*, EnumeratorCount<MenuId>()> menus_{};
    QToolBar* toolBar_ = nullptr;
    QToolButton* touchMemory_ = nullptr;
    QToolButton* rfid_ = nullptr;
    QToolButton* soundButton_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QComboBox* typeList_ = nullptr;
    QComboBox* languageList_ = nullptr;
    QLabel* flag_ = nullptr;
    ReaderMenuItems* readerItems_ = nullptr;
};
