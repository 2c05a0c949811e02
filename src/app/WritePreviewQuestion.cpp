/*
 * Builds the question asked before a chip is written, from a WritePreview, and returns whether the
 * user answered Yes. The short text depends on what the chip holds: blank, unreadable as the
 * chosen type, identical, or differing. A difference is summed up per group of places, while the
 * full list of changes goes into the message's detail part.
 */
#include "app/WritePreviewQuestion.h"

#include "model/Prompts.h"

#include <QStringList>

#include <array>

namespace {

constexpr Bilingual ChipBlank{"Микросхема %1 чистая: запись ничего не сотрёт.",
                              "The chip %1 is blank: the write erases nothing."};
constexpr Bilingual ChipNotDecoded{"Содержимое микросхемы %1 не читается как данные типа «%2»: возможно, это "
                                   "микросхема другого домофона. Её содержимое сохранено в архиве.",
                                   "The content of the chip %1 does not read as data of the type \"%2\": it may be "
                                   "another controller's chip. Its content is kept in the archive."};
constexpr Bilingual ChipIdentical{"Микросхема %1 уже содержит то же самое: запись ничего не изменит. "
                                  "Записать всё равно?",
                                  "The chip %1 already holds the same content: the write changes nothing. "
                                  "Write anyway?"};
constexpr Bilingual ChangesHeading{"Запись изменит на микросхеме %1 (%2):",
                                   "The write will change on the chip %1 (%2):"};
constexpr Bilingual BytesChange{"Запись изменит байтов на микросхеме %1: %2.",
                                "The write will change bytes on the chip %1: %2."};
constexpr Bilingual ListBelow{"Все изменения (%1) перечислены ниже.", "All %1 changes are listed below."};
constexpr Bilingual WriteQuestion{"Записать микросхему?", "Write the chip?"};

// The summary's rows: what kind of place changed, in the order the summary says them.
enum class ChangeGroup { Keys, Codes, Passwords, Settings };
constexpr std::array<ChangeGroup, 4> ChangeGroups{ChangeGroup::Keys, ChangeGroup::Codes, ChangeGroup::Passwords,
                                                  ChangeGroup::Settings};

// Ordinary and master keys count together as Keys, fields count as Passwords, and settings and
// values count as Settings. A value outside the enum falls to Settings.
ChangeGroup GroupOf(DifferenceSubject subject)
{
    switch (subject) {
    case DifferenceSubject::Key:
    case DifferenceSubject::MasterKey: return ChangeGroup::Keys;
    case DifferenceSubject::Code: return ChangeGroup::Codes;
    case DifferenceSubject::Field: return ChangeGroup::Passwords;
    case DifferenceSubject::Setting:
    case DifferenceSubject::Value: return ChangeGroup::Settings;
    }
    return ChangeGroup::Settings;
}

Bilingual GroupCaption(ChangeGroup group)
{
    switch (group) {
    case ChangeGroup::Keys: return {"Ключи", "Keys"};
    case ChangeGroup::Codes: return {"Коды квартир", "Apartment codes"};
    case ChangeGroup::Passwords: return {"Пароли и поля", "Passwords and fields"};
    case ChangeGroup::Settings: return {"Настройки", "Settings"};
    }
    return {"", ""};
}

// "Keys: 3 added, 1 removed, 2 changed" for each group that changes; a count of nothing is left out.
QStringList Summary(const std::vector<DifferenceItem>& changes, Language language)
{
    // In the order of Change.
    constexpr std::array<Bilingual, 3> Counted{
        {{"добавлено %1", "%1 added"}, {"удалено %1", "%1 removed"}, {"изменено %1", "%1 changed"}}};
    QStringList lines;
    for (const ChangeGroup group : ChangeGroups) {
        // Counts are indexed by the Change value, so Change must have three values in the order of
        // Counted. Each group walks the whole change list once.
        std::array<int, 3> counts{};
        for (const DifferenceItem& item : changes)
            if (GroupOf(item.subject) == group) ++counts[std::size_t(item.change)];
        QStringList parts;
        for (std::size_t change = 0; change < counts.size(); ++change)
            if (counts[change] > 0) parts << Counted[change].in(language).arg(counts[change]);
        // A group with no changes gives no line. For example, three keys added and one removed
        // give "Keys: 3 added, 1 removed".
        if (!parts.isEmpty())
            lines << QStringLiteral("%1: %2").arg(GroupCaption(group).in(language), parts.join(QStringLiteral(", ")));
    }
    return lines;
}

QString ChangeSummary(const WritePreview& preview, const QString& chip, const QString& type, Language language)
{
    // The heading comes first, then one line per changed group, then the total, for example "All 4
    // changes are listed below."
    QStringList lines{ChangesHeading.in(language).arg(chip, type)};
    lines << Summary(preview.changes, language);
    lines << ListBelow.in(language).arg(preview.changes.size());
    return lines.join(QLatin1Char('\n'));
}

// Every change, one a line: the scrollable part of the question.
QString ChangeList(const WritePreview& preview, Language language)
{
    QStringList lines;
    for (const DifferenceItem& item : preview.changes) lines << DifferenceText(item, language);
    return lines.join(QLatin1Char('\n'));
}

QString PreviewText(const WritePreview& preview, const QString& chip, const QString& type, Language language)
{
    switch (preview.content) {
    // The blank and undecoded texts only inform, so the write question is appended after a line
    // break.
    case ChipContent::Blank: return ChipBlank.in(language).arg(chip) + QLatin1Char('\n') + WriteQuestion.in(language);
    case ChipContent::NotDecoded:
        return ChipNotDecoded.in(language).arg(chip, type) + QLatin1Char('\n') + WriteQuestion.in(language);
    // There is no separate question line here, because the identical-content text ends with its
    // own question.
    case ChipContent::Identical: return ChipIdentical.in(language).arg(chip);
    case ChipContent::Differs:
        // When the preview names no changes, the count of differing bytes is all the text can say.
        if (preview.changes.empty())
            return BytesChange.in(language).arg(chip).arg(preview.differingBytes) + QLatin1Char('\n') +
                   WriteQuestion.in(language);
        return ChangeSummary(preview, chip, type, language) + QLatin1Char('\n') + WriteQuestion.in(language);
    }
    // This is reached only for a content value outside the enum, and the question is then empty.
    return {};
}

} // namespace

bool AskToWrite(Prompts& prompts, const WritePreview& preview, const QString& chip, const QString& type,
                Language language)
{
    // Only Yes returns true; any other answer returns false.
    return prompts.detailedMessage(PreviewText(preview, chip, type, language), ChangeList(preview, language),
                                   MessageTitle.in(language), PromptButtons::YesNo,
                                   PromptIcon::Question) == PromptAnswer::Yes;
}
