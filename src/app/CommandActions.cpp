#include "app/CommandActions.h"

#include "app/MainWindow.h"
#include "session/Session.h"
#include "documents/Conversion.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <optional>
#include <tuple>

namespace {

using Handler = void (TForm1::*)();

constexpr Bilingual None{nullptr, nullptr};

// A command's row: written with designated initializers, the columns a command does not use left
// at their defaults.
struct CommandRow {
    CommandId id;
    const char* name; // object name, which tests and the keyboard guides know
    Bilingual caption = None;
    Bilingual hint = None; // the tool tip of the tool button that shows the command
    QKeyCombination key = {};
    std::optional<QStyle::StandardPixmap> icon = std::nullopt;
    bool checkable = false;
    Handler handler = nullptr; // nullptr: an option, or a command whose owner connects it (undo, redo)
    // The command whose key the item shows in its shortcut column: the key is that action's
    // alone, as the same key on two actions of the window would be ambiguous and fire neither.
    std::optional<CommandId> showsKeyOf = std::nullopt;
};

using enum CommandId;

// clang-format off
constexpr std::array<CommandRow, CommandCount> Rows{{
    {.id = New, .name = "MFile_New", .caption = {"Новый", "New"}, .hint = {"Создать файл", "Create file"},
     .key = Qt::CTRL | Qt::Key_N, .icon = QStyle::SP_FileIcon, .handler = &TForm1::ANewExecute},
    {.id = Open, .name = "MFile_Open", .caption = {"Открыть", "Open"}, .hint = {"Открыть файл", "Open file"},
     .key = Qt::CTRL | Qt::Key_O, .icon = QStyle::SP_DialogOpenButton, .handler = &TForm1::MFile_OpenClick},
    {.id = Save, .name = "ASave", .hint = {"Записать файл", "Write file"}, .key = Qt::CTRL | Qt::Key_S,
     .icon = QStyle::SP_DialogSaveButton, .handler = &TForm1::ASaveExecute},
    {.id = SaveAs, .name = "ASaveAs", .handler = &TForm1::ASaveAsExecute},
    {.id = SaveItem, .name = "MFile_Save", .caption = {"Сохранить", "Save"}, .handler = &TForm1::ASaveExecute,
     .showsKeyOf = Save},
    {.id = SaveAsItem, .name = "N3", .caption = {"Сохранить как...", "Save As"}, .handler = &TForm1::ASaveAsExecute},
    {.id = ExportKeys, .name = "AExportKeys", .caption = {"Экспорт ключей…", "Export keys…"},
     .handler = &TForm1::AExportKeysExecute},
    {.id = ImportKeys, .name = "AImportKeys", .caption = {"Импорт ключей…", "Import keys…"},
     .handler = &TForm1::AImportKeysExecute},
    {.id = CompareWithFile, .name = "ACompareWith", .caption = {"Сравнить с файлом…", "Compare with a file…"},
     .handler = &TForm1::ACompareWithExecute},
    {.id = Print, .name = "N4", .caption = {"Печать", "Print"}, .key = Qt::CTRL | Qt::Key_P,
     .handler = &TForm1::N4Click},
    {.id = Archive, .name = "MFile_Archive", .caption = {"Архив микросхем...", "Archive..."},
     .handler = &TForm1::MFile_ArchiveClick},
    {.id = Exit, .name = "MFile_Exit", .caption = {"Выход", "Exit"}, .hint = {"Выход", "Exit"},
     .icon = QStyle::SP_DialogCloseButton, .handler = &TForm1::ACloseExecute},
    {.id = MenuBarExit, .name = "MExit", .caption = {"Выход", "Exit"}, .handler = &TForm1::ACloseExecute},
    {.id = Undo, .name = "AUndo", .caption = {"Отменить", "Undo"}, .key = Qt::CTRL | Qt::Key_Z},
    {.id = Redo, .name = "ARedo", .caption = {"Повторить", "Redo"}, .key = Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
    {.id = FindKey, .name = "AFindKey", .caption = {"Найти ключ…", "Find key…"}, .key = Qt::CTRL | Qt::Key_F,
     .handler = &TForm1::AFindKeyExecute},
    {.id = FillCodes, .name = "N5", .caption = {"Заполнить инд.коды", "Fill ind. codes"}, .handler = &TForm1::N5Click},
    {.id = ProgrammerMode, .name = "AProgrammerMode", .caption = {"Режим программатора", "Programmer mode"},
     .key = Qt::CTRL | Qt::Key_M, .handler = &TForm1::ToolButton11Click},
    {.id = Sound, .name = "N2", .caption = {"Звук", "Sound"}, .checkable = true},
    {.id = VerifyAfterWrite, .name = "NVerify", .caption = {"Проверка записи", "Verify after write"},
     .checkable = true},
    {.id = BackupBeforeWrite, .name = "NBackup",
     .caption = {"Сохранять содержимое микросхемы перед записью", "Back up the chip before writing"},
     .checkable = true},
    {.id = PreviewWrite, .name = "NPreview",
     .caption = {"Показывать, что изменит запись", "Show what a write will change"}, .checkable = true},
    {.id = About, .name = "N6", .caption = {"О программе", "About"}, .handler = &TForm1::N6Click},
}};
// clang-format on
static_assert(RowsInIdOrder(Rows, &CommandRow::id), "one command row per CommandId, in its order");

} // namespace

CommandActions::CommandActions(QWidget& window)
{
    for (const CommandRow& row : Rows) {
        auto* action = new QAction(&window);
        action->setObjectName(QString::fromLatin1(row.name));
        if (row.key != QKeyCombination()) {
            action->setShortcut(QKeySequence(row.key));
            // The window keeps the key working while no menu shows the action, also from the menu bar.
            window.addAction(action);
        }
        if (row.icon) {
            action->setIcon(window.style()->standardIcon(*row.icon));
            action->setIconVisibleInMenu(false); // the icons are the tool bar's; the menus show text
        }
        action->setCheckable(row.checkable);
        commands_[static_cast<std::size_t>(row.id)] = action;
    }
    // The tool button of programmer mode shows the programmer's name, the menu item its caption.
    (*this)[ProgrammerMode].setIconText(QStringLiteral("PX17"));
    for (const ChipItem& item : ChipItems()) {
        auto* action = new QAction(QString::fromLatin1(item.chip), &window);
        action->setObjectName(QString::fromLatin1(item.item));
        // Only a check mark: choosing a chip to copy starts nothing.
        action->setCheckable(item.direction == ChipDirection::Copy);
        chipItems_[static_cast<std::size_t>(item.id)] = action;
    }
    for (const ConversionRule& rule : ::Conversions()) {
        auto* action = new QAction(QString::fromUtf8(rule.caption), &window);
        action->setObjectName(QString::fromLatin1(rule.action));
        conversions_.push_back(action);
    }
}

void CommandActions::ConnectHandlers(TForm1& form)
{
    for (const CommandRow& row : Rows)
        if (const Handler handler = row.handler)
            QObject::connect(&(*this)[row.id], &QAction::triggered, &form, [&form, handler] { (form.*handler)(); });
    QObject::connect(&(*this)[Sound], &QAction::triggered, &form, &TForm1::N2Click);
    for (const ChipItem& item : ChipItems())
        if (item.runsCommand)
            QObject::connect(&(*this)[item.id], &QAction::triggered, &form, [&form, &item] { form.RunChipItem(item); });
    for (std::size_t index = 0; index < conversions_.size(); ++index) {
        const ConversionRule& rule = ::Conversions()[index];
        QObject::connect(conversions_[index], &QAction::triggered, &form, [&form, &rule] { form.Convert(rule); });
    }
}

void CommandActions::ConnectOptions(Session& session)
{
    // Checked at every start, like the sound option not kept between runs: nothing a chip held is
    // lost, and every write is checked, unless the user turns them off for this run.
    const std::tuple<CommandId, bool (Session::*)() const, void (Session::*)(bool)> options[] = {
        {VerifyAfterWrite, &Session::VerifyAfterWrite, &Session::SetVerifyAfterWrite},
        {BackupBeforeWrite, &Session::BackupBeforeWrite, &Session::SetBackupBeforeWrite},
        {PreviewWrite, &Session::PreviewWrite, &Session::SetPreviewWrite}};
    for (const auto& [id, get, set] : options) {
        QAction& option = (*this)[id];
        option.setChecked((session.*get)());
        QObject::connect(&option, &QAction::toggled, &session, set);
    }
}

void CommandActions::ApplyCaptions(Language language)
{
    for (const CommandRow& row : Rows) {
        QAction& action = (*this)[row.id];
        if (row.caption.ru) action.setText(row.caption.in(language));
        if (row.hint.ru) action.setToolTip(row.hint.in(language));
        if (row.showsKeyOf)
            action.setText(action.text() + QLatin1Char('\t') +
                           (*this)[*row.showsKeyOf].shortcut().toString(QKeySequence::NativeText));
    }
}
