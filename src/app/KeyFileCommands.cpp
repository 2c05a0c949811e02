/*
 * Carries keys between the record and a CSV file for the current page type. Export asks for a
 * target, renders the record with ExportKeyCsv and writes it with WriteFileSafely. Import reads at
 * most CsvLimit bytes, hands them to ImportKeyCsv and sums each line's outcome into three tallies.
 * Both do nothing while no page type is current, and both open their file dialogs in the recent
 * documents' last folder. A stored key marks the session modified and refills the page, so the
 * grids show it.
 */
#include "app/KeyFileCommands.h"

#include "app/DocumentCommands.h"
#include "session/Session.h"
#include "documents/KeyCsv.h"
#include "model/FileIO.h"

#include <QStringList>

#include <array>

namespace {

constexpr Bilingual ExportTitle{"Экспорт ключей", "Export keys"};
constexpr Bilingual ImportTitle{"Импорт ключей", "Import keys"};
constexpr Bilingual CsvFilter{"таблица CSV(*.csv)|*.csv", "CSV spreadsheet(*.csv)|*.csv"};
constexpr Bilingual KeysExported{"Ключи записаны в файл\n%1", "The keys were written to\n%1"};
constexpr Bilingual ImportRefused{"Файл не прочитан: %1", "The file was not read: %1"};
constexpr Bilingual NothingImported{"В файле нет ни одного ключа.", "The file holds no key."};
// A key list of 7680 slots in CSV stays far below this; anything larger is no key list.
constexpr qint64 CsvLimit = 16 * 1024 * 1024;
constexpr Bilingual TooLarge{"%1: слишком большой для списка ключей", "%1: too large for a key list"};
constexpr Bilingual ImportSummary{"Строк с ключами: %1. Записано в указанные ячейки: %2, в другие ячейки той же "
                                  "квартиры или строки: %3, отклонено: %4. Куда пошла каждая строка, сказано ниже.",
                                  "Lines with keys: %1. Stored in the cells they name: %2, in other cells of the same "
                                  "apartment or row: %3, refused: %4. Where each line went is listed below."};

// The summary's counts of the lines.
enum Tally { AsNamed, Elsewhere, Refused, TallyCount };

// Every outcome other than the two stored ones counts as refused; a KeyLineOutcome not listed in
// the switch also falls through to Refused.
Tally TallyOf(KeyLineOutcome outcome)
{
    switch (outcome) {
    case KeyLineOutcome::Stored: return AsNamed;
    case KeyLineOutcome::StoredElsewhere: return Elsewhere;
    case KeyLineOutcome::Duplicate:
    case KeyLineOutcome::OutOfRange:
    case KeyLineOutcome::NoRoom:
    case KeyLineOutcome::BadLine: break;
    }
    return Refused;
}

FileDialogRequest CsvRequest(const Bilingual& title, Language language, bool mustExist, const QString& folder)
{
    return {title.in(language), CsvFilter.in(language), QStringLiteral("csv"), QString(), 1, mustExist, folder};
}

} // namespace

void KeyFileCommands::Export()
{
    const std::optional<TDeviceType> type = session_.CurrentType();
    if (!type) return; // no page is shown, and the commands are off
    const Language language = session_.CurrentLanguage();
    FileDialogRequest request = CsvRequest(ExportTitle, language, false, documents_.Recent().LastFolder());
    request.fileName = QStringLiteral("keys.csv");
    const std::optional<FileDialogChoice> target = session_.Prompter().saveFile(request);
    if (!target) return;
    const QByteArray csv = ExportKeyCsv(session_.Store(), {*type, session_.SmallIButton()}, language);
    // Nothing is written when the user cancels, and a write failure ends in an error box instead
    // of the confirmation.
    const FileResult written = WriteFileSafely(target->path, csv);
    if (!written.ok()) {
        session_.Prompter().message(written.message(language), ErrorTitle.in(language), PromptButtons::Ok,
                                    PromptIcon::Error);
        return;
    }
    session_.Prompter().message(KeysExported.in(language).arg(target->path), ExportTitle.in(language),
                                PromptButtons::Ok, PromptIcon::Information);
}

void KeyFileCommands::Import()
{
    const std::optional<TDeviceType> type = session_.CurrentType();
    if (!type) return; // no page is shown, and the commands are off
    const Language language = session_.CurrentLanguage();
    Prompts& prompts = session_.Prompter();
    const std::optional<FileDialogChoice> source =
        prompts.openFile(CsvRequest(ImportTitle, language, true, documents_.Recent().LastFolder()));
    if (!source) return;
    // longer reports that the file goes past CsvLimit; such a file is refused before any parsing.
    const InputBytes csv = ReadInputFile(source->path, CsvLimit);
    std::optional<QString> refused;
    // A read error, an oversized file and a file ImportKeyCsv rejects as a whole all end in the
    // same refusal box; refused keeps the first of these that applies.
    if (!csv.ok())
        refused = csv.result.message(language);
    else if (csv.longer)
        refused = TooLarge.in(language).arg(source->path);
    // imported stays default-constructed when the file is refused, and is not read then.
    KeyCsvImport imported;
    if (!refused) {
        imported = ImportKeyCsv(csv.bytes, session_.Store(), {*type, session_.SmallIButton()}, language);
        if (imported.fileError) refused = KeyCsvRefusalText(source->path, *imported.fileError, language);
    }
    if (refused) {
        prompts.message(ImportRefused.in(language).arg(*refused), ErrorTitle.in(language), PromptButtons::Ok,
                        PromptIcon::Error);
        return;
    }
    // A file with no key lines says so and leaves the record untouched.
    if (imported.lines.empty()) {
        prompts.message(NothingImported.in(language), ImportTitle.in(language), PromptButtons::Ok,
                        PromptIcon::Information);
        return;
    }
    // Every line is said in the box's scrollable list, however long the file.
    QStringList lines;
    // The braces zero the counts; TallyCount sizes the array to the three tallies.
    std::array<int, TallyCount> counts{};
    for (const KeyLineReport& report : imported.lines) {
        lines << KeyLineText(report, language);
        ++counts[TallyOf(report.outcome)];
    }
    // Only a stored key changes the record, so a file whose lines were all refused leaves the
    // document unmodified.
    if (counts[AsNamed] + counts[Elsewhere] > 0) {
        session_.MarkModified();
        session_.RefillPage();
    }
    // Each line lands in exactly one tally, so the three counts add up to the line count: 10
    // lines, 6 as named, 1 elsewhere and 3 refused give the numbers 10, 6, 1 and 3.
    const QString summary = ImportSummary.in(language)
                                .arg(imported.lines.size())
                                .arg(counts[AsNamed])
                                .arg(counts[Elsewhere])
                                .arg(counts[Refused]);
    // The icon is Information only when allStoredAsNamed holds, and Warning otherwise.
    prompts.detailedMessage(summary, lines.join(QLatin1Char('\n')), ImportTitle.in(language), PromptButtons::Ok,
                            imported.allStoredAsNamed() ? PromptIcon::Information : PromptIcon::Warning);
}
