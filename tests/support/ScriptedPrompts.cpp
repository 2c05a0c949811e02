/*
 * Stands in for the app's prompts in tests. Message boxes take queued answers and file dialogs
 * take queued choices, each in the order they were queued, and every message and dialog request is
 * recorded for later checks. answer and choose return the object, so calls chain. message and
 * detailedMessage use up answers_, while openFile and saveFile share nextChoice over choices_. A
 * prompt with nothing queued sets unexpected_ and fails the running test, except an OK-only box,
 * which answers Ok.
 */
#include "support/ScriptedPrompts.h"

#include <QTest>

ScriptedPrompts& ScriptedPrompts::answer(PromptAnswer answer)
{
    answers_.push_back(answer);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::choose(std::optional<FileDialogChoice> choice)
{
    choices_.push_back(std::move(choice));
    return *this;
}

PromptAnswer ScriptedPrompts::message(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon)
{
    messages_.append({text, caption, buttons});
    // Runs after the message is recorded, so the hook already sees this message in messages().
    if (whileAsking) whileAsking();
    if (answers_.empty()) {
        if (buttons == PromptButtons::Ok) return PromptAnswer::Ok; // an OK-only box needs no script
        // Any other box with no answer left fails the test and returns the refusing answer, No for
        // Yes/No and Cancel otherwise, so the code under test takes its refusal path.
        unexpected_ = true;
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
    const PromptAnswer next = answers_.front();
    answers_.pop_front();
    return next;
}

PromptAnswer ScriptedPrompts::detailedMessage(const QString& text, const QString& details, const QString& caption,
                                              PromptButtons buttons, PromptIcon icon)
{
    const PromptAnswer answer = message(text, caption, buttons, icon);
    // message appended the entry, so last() is it; whileAsking ran before details were set and
    // sees it without them.
    messages_.last().details = details;
    return answer;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList list;
    for (const Shown& shown : messages_) list << shown.text;
    return list;
}

std::optional<FileDialogChoice> ScriptedPrompts::nextChoice(const FileDialogRequest& request)
{
    dialogs_.append(request);
    if (choices_.empty()) {
        unexpected_ = true;
        QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + request.title), __FILE__, __LINE__);
        return std::nullopt;
    }
    // A queued nullopt is a cancelled dialog: it is popped like any choice and returned as
    // nullopt.
    const bool cancelled = !choices_.front();
    const FileDialogChoice next = cancelled ? FileDialogChoice{} : *choices_.front();
    choices_.pop_front();
    return cancelled ? std::nullopt : std::optional(next);
}

std::optional<FileDialogChoice> ScriptedPrompts::openFile(const FileDialogRequest& request)
{
    return nextChoice(request);
}

std::optional<FileDialogChoice> ScriptedPrompts::saveFile(const FileDialogRequest& request)
{
    return nextChoice(request);
}
