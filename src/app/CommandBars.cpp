/*
 * Builds the main window's menu bar and tool bar from the shared command actions and keeps a
 * pointer to every menu and tool bar control it makes, for the window to connect and for later
 * caption changes. The constructor builds the menus before the tool bar, and only then makes the
 * menu key handling and the reader menu items, which take the read, write and commands menus and
 * both reader buttons. ApplyCaptions works on text the actions already carry, so it follows the
 * actions' own caption pass. The two Show…Silently methods move a list under a signal blocker, so
 * the window hears nothing of a change it made itself.
 */
#include "app/CommandBars.h"

#include "app/CommandActions.h"
#include "app/MenuKeys.h"
#include "app/Pictures.h"
#include "app/ReaderMenuItems.h"
#include "app/WheelGuard.h"
#include "model/TypeCatalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QSignalBlocker>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A menu's object name and captions. ApplyCaptions tests only russianMnemonic, so a row whose
// Russian letter is zero gets its title as is, without a mark.
struct MenuRow {
    MenuId id;
    const char* name;
    Bilingual caption;
    // The letter marked in each language's caption for the menu bar's entries; none for submenus.
    char16_t russianMnemonic = 0;
    char16_t englishMnemonic = 0;
};

using enum MenuId;

// One letter per entry of the menu bar in each language, none of them twice (with the two
// commands on the menu bar below).
constexpr std::array<MenuRow, EnumeratorCount<MenuId>()> Menus{{
    {File, "MFile", {"Файл", "File"}, u'Ф', u'F'},
    {Recent, "MRecent", {"Последние файлы", "Recent files"}},
    {CompareChip, "MCompareChip", {"Сравнить с микросхемой", "Compare with the chip"}},
    {Edit, "MEdit", {"Правка", "Edit"}, u'Р', u'E'},
    {Commands, "MCmd", {"Действия", "Commands"}, u'Д', u'C'},
    {ReadChip, "MCmd_Read", {"Читать микросхему", "Read chip"}},
    {WriteChip, "MCmd_Write", {"Записать микросхему", "Write chip"}},
    {CopyChip, "MCmd_Copy", {"Копировать микросхему", "Copy chip"}},
    {Convert, "N1", {"Преобразование", "Convert"}, u'П', u'v'},
    {Configuration, "MCfg", {"Конфигурация", "Configuration"}, u'К', u'g'},
}};
// RowOf looks a menu up by its id, so this table must keep one row per MenuId in the enum's order.
static_assert(RowsInIdOrder(Menus, &MenuRow::id), "one menu row per MenuId, in its order");

// The About and Exit actions sit on the menu bar itself, beside the menus, so they need letters of
// their own that no menu entry uses.
struct BarCommandMnemonic {
    CommandId command;
    char16_t russian;
    char16_t english;
};
constexpr BarCommandMnemonic BarCommandMnemonics[] = {{CommandId::About, u'О', u'A'},
                                                      {CommandId::MenuBarExit, u'В', u'x'}};

// Russian only: it is set once in BuildToolBar, and ApplyCaptions never changes it.
const char* const TypeListHint = "Выбор типа домофона";
constexpr Bilingual LanguageLabel{"язык", "language"};
constexpr Bilingual TouchMemoryCaption{"Чтение ТМ", "Reading TM"};
constexpr Bilingual TouchMemoryHint{"Чтение ключей KAVRO-ТМ", "Reading keys KAVRO-TM"};
constexpr Bilingual RfidCaption{"Чтение RFID", "Reading RFID"};
constexpr Bilingual RfidHint{"Чтение ключей KAVRO-RX5", "Reading keys KAVRO-RX5"};
constexpr Bilingual SoundButtonHint{"Звуковой сигнал", "Sound effects"};

// `caption` with '&' before the first occurrence of `letter` (either case).
QString WithMnemonic(QString caption, QChar letter)
{
    // Any earlier mark is dropped first, so a second language switch cannot leave two. For
    // example, "Exit" with 'x' becomes "E&xit"; a letter not in the caption leaves it with no mark
    // at all.
    caption.remove(QLatin1Char('&'));
    const qsizetype at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0) caption.insert(at, QLatin1Char('&'));
    return caption;
}

QChar LetterIn(Language language, char16_t russian, char16_t english)
{
    return language == Language::Russian ? QChar(russian) : QChar(english);
}

} // namespace

// The order matters: MenuKeys and ReaderMenuItems need menus and reader buttons that BuildMenus
// and BuildToolBar create.
CommandBars::CommandBars(QMainWindow& window, const CommandActions& actions) : window_(window), actions_(actions)
{
    BuildMenus();
    BuildToolBar();
    new MenuKeys(window, Menu(ReadChip), Menu(WriteChip));
    readerItems_ = new ReaderMenuItems(Menu(Commands), *touchMemory_, *rfid_);
}

// Valid only once BuildMenus has run; it calls AddMenu for every MenuId, so no slot stays null
// after construction.
QMenu& CommandBars::Menu(MenuId id) const { return *menus_[static_cast<std::size_t>(id)]; }

QMenu* CommandBars::AddMenu(MenuId id, QMenu* parent)
{
    // AddMenu appends the menu to its parent, or to the menu bar, at the moment it is called, so
    // the order of calls sets each menu's place.
    auto* menu = new QMenu(parent ? static_cast<QWidget*>(parent) : window_.menuBar());
    menu->setObjectName(QString::fromLatin1(RowOf(Menus, id).name));
    if (parent)
        parent->addMenu(menu);
    else
        window_.menuBar()->addMenu(menu);
    menus_[static_cast<std::size_t>(id)] = menu;
    return menu;
}

void CommandBars::BuildMenus()
{
    using enum CommandId;
    const CommandActions& act = actions_;
    QMenu* file = AddMenu(File, nullptr);
    file->addActions({&act[New], &act[Open], &act[SaveItem], &act[SaveAsItem]});
    // Recent and Compare with the chip are added between the action groups here, which puts them
    // at these places in File.
    AddMenu(Recent, file);
    file->addActions({&act[ExportKeys], &act[ImportKeys], &act[CompareWithFile]});
    AddMenu(CompareChip, file);
    file->addActions({&act[Print], &act[Archive]});
    file->addSeparator();
    file->addAction(&act[Exit]);

    QMenu* edit = AddMenu(Edit, nullptr);
    edit->addActions({&act[Undo], &act[Redo]});
    edit->addSeparator();
    edit->addAction(&act[FindKey]);

    QMenu* commands = AddMenu(Commands, nullptr);
    QMenu* read = AddMenu(ReadChip, commands);
    QMenu* write = AddMenu(WriteChip, commands);
    commands->addSeparator();
    QMenu* copy = AddMenu(CopyChip, commands);
    // The group makes the Copy items exclusive, so only one chip to copy is checked at a time.
    auto* copyChoice = new QActionGroup(copy);
    for (const ChipItem& item : ChipItems()) {
        QAction& action = act[item.id];
        switch (item.direction) {
        case ChipDirection::Read: read->addAction(&action); break;
        case ChipDirection::Write: write->addAction(&action); break;
        case ChipDirection::Copy: copy->addAction(copyChoice->addAction(&action)); break;
        }
    }
    // This assumes ChipItems() has at least one Copy item; it starts with the first one chosen.
    copyChoice->actions().constFirst()->setChecked(true);
    commands->addAction(&act[FillCodes]);
    commands->addSeparator();
    commands->addAction(&act[ProgrammerMode]);

    // The Convert items follow the order of Conversions(), the same order as ConversionActions().
    AddMenu(Convert, nullptr)
        ->addActions(QList<QAction*>(act.ConversionActions().begin(), act.ConversionActions().end()));
    AddMenu(Configuration, nullptr)
        ->addActions({&act[Sound], &act[VerifyAfterWrite], &act[BackupBeforeWrite], &act[PreviewWrite]});
    // Added after every menu, so About and Exit come last on the menu bar.
    window_.menuBar()->addActions({&act[About], &act[MenuBarExit]});
}

// Without an action the button is plain, and its owner wires it itself; this holds for the reader
// and sound buttons.
QToolButton* CommandBars::AddToolButton(const char* name, QAction* action)
{
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(QString::fromLatin1(name));
    if (action) button->setDefaultAction(action);
    toolBar_->addWidget(button);
    return button;
}

void CommandBars::BuildToolBar()
{
    using enum CommandId;
    toolBar_ = window_.addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    AddToolButton("ToolButton1", &actions_[New]);
    AddToolButton("ToolButton2", &actions_[Open]);
    AddToolButton("ToolButton3", &actions_[Save]);
    toolBar_->addSeparator();
    touchMemory_ = AddToolButton("ToolButton5");
    rfid_ = AddToolButton("ToolButton6");
    // The reader buttons are toggles that show whether a reader is running.
    for (QToolButton* reader : {touchMemory_, rfid_}) reader->setCheckable(true);
    toolBar_->addSeparator();
    soundButton_ = AddToolButton("ToolButton8");
    // This text stays Russian in both languages; ApplyCaptions sets only the button's tool tip.
    soundButton_->setText(QStringLiteral("Конфигурация"));
    toolBar_->addSeparator();
    AddToolButton("ToolButton10", &actions_[Exit]);
    AddToolButton("ToolButton11", &actions_[ProgrammerMode]);
    toolBar_->addSeparator();

    typeList_ = new QComboBox(toolBar_);
    typeList_->setObjectName(QStringLiteral("CBox2"));
    typeList_->setToolTip(QString::fromUtf8(TypeListHint));
    // The items follow AllDeviceTypes, the order that TypeIndex must match for ShowTypeSilently.
    for (const TDeviceType type : AllDeviceTypes) typeList_->addItem(TypeText(type));
    // Scrolling over the tool bar must not change the controller type and drop the page.
    typeList_->installEventFilter(new WheelGuard(typeList_));
    toolBar_->addWidget(typeList_);

    // The expanding spacer pushes the language label, the list and the flag to the far end of the
    // bar.
    auto* spacer = new QWidget(toolBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    languageLabel_ = new QLabel(toolBar_);
    languageLabel_->setObjectName(QStringLiteral("Label30"));
    toolBar_->addWidget(languageLabel_);
    languageList_ = new QComboBox(toolBar_);
    languageList_->setObjectName(QStringLiteral("ComboBox1"));
    // ShowLanguageSilently selects an item by static_cast<int>(language), so this order must
    // follow the Language enumerators.
    languageList_->addItems({QStringLiteral("русский"), QStringLiteral("english")});
    toolBar_->addWidget(languageList_);
    flag_ = new QLabel(toolBar_);
    flag_->setObjectName(QStringLiteral("Image1"));
    flag_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    flag_->setContentsMargins(4, 0, 4, 0);
    toolBar_->addWidget(flag_);
}

void CommandBars::ApplyCaptions(Language language)
{
    for (const MenuRow& row : Menus) {
        const QString caption = row.caption.in(language);
        // Submenus have no letter and get the plain caption; menu bar entries get the letter of
        // the current language.
        Menu(row.id).setTitle(row.russianMnemonic
                                  ? WithMnemonic(caption, LetterIn(language, row.russianMnemonic, row.englishMnemonic))
                                  : caption);
    }
    for (const BarCommandMnemonic& entry : BarCommandMnemonics) {
        QAction& action = actions_[entry.command];
        // This reads the text the action already has, so CommandActions::ApplyCaptions must have
        // set it first for this language.
        action.setText(WithMnemonic(action.text(), LetterIn(language, entry.russian, entry.english)));
    }
    languageLabel_->setText(LanguageLabel.in(language));
    touchMemory_->setText(TouchMemoryCaption.in(language));
    touchMemory_->setToolTip(TouchMemoryHint.in(language));
    rfid_->setText(RfidCaption.in(language));
    rfid_->setToolTip(RfidHint.in(language));
    soundButton_->setToolTip(SoundButtonHint.in(language));
    // This runs after the reader buttons' captions are set just above, since the menu items copy
    // them.
    readerItems_->TakeButtonCaptions();
    flag_->setPixmap(FlagPicture(language));
}

void CommandBars::ShowTypeSilently(std::optional<TDeviceType> type)
{
    const QSignalBlocker silent(typeList_);
    // With no type, index -1 leaves no item chosen; the blocker keeps currentIndexChanged from
    // reaching the window.
    typeList_->setCurrentIndex(type ? TypeIndex(*type) : -1);
}

void CommandBars::ShowLanguageSilently(Language language)
{
    const QSignalBlocker silent(languageList_);
    languageList_->setCurrentIndex(static_cast<int>(language));
}
