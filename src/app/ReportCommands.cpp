/*
 * Carries out the report and code-filling commands. WriteAndOpenReport builds the report bytes
 * from what the page shows, through PageReportSource, and writes them to a fixed file in the
 * working directory. It then tells the result on the status line and hands the file to the editor
 * opener. FillIndividualCodes fills the code table's codes in the store, copies them into the grid
 * and marks the session modified.
 */
#include "app/ReportCommands.h"

#include "app/DocumentSiteName.h"
#include "app/PageLookup.h"
#include "session/Session.h"
#include "app/StatusLine.h"
#include "documents/CodeFilling.h"
#include "documents/Report.h"
#include "model/FileIO.h"
#include "model/Prompts.h"
#include "model/TextForms.h"
#include "views/PageParts.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>

namespace {

constexpr Bilingual CannotWriteReport{"Ошибка записи отчёта в файл %1:\n%2", "Cannot write the report to %1:\n%2"};
constexpr Bilingual ReportWritten{"Отчёт записан в %1", "Report written to %1"};
constexpr Bilingual SiteAddress{"Объект: %1", "Site: %1"};
constexpr Bilingual NoProgramForReport{"Не найдена программа, которая открыла бы отчёт.\nОтчёт записан в файл %1",
                                       "No program was found to open the report.\nThe report was written to %1"};

// The texts the user sees on the page: what each field displays and each cell holds.
class PageReportSource : public ReportSource {
public:
    explicit PageReportSource(const PageLookup& pages) : pages_(pages) {}
    // A field or grid that no page holds reads as an empty text, so the report gets a blank entry
    // instead of failing.
    QString Field(FieldId field) const override
    {
        const QLineEdit* edit = pages_.Field(field);
        return edit ? edit->displayText() : QString();
    }
    QString Cell(TableId table, int column, int row) const override
    {
        const RecordGrid* grid = pages_.Grid(table);
        return grid ? grid->Cell(column, row) : QString();
    }

private:
    const PageLookup& pages_;
};

} // namespace

void ReportCommands::WriteAndOpenReport()
{
    const Language language = session_.CurrentLanguage();
    const QByteArray report =
        ReportBytes(session_.CurrentType(), session_.SmallIButton(), language, PageReportSource(pages_));
    // The path follows the process's working directory at the time of the command, not the
    // document's folder.
    const QString path = QDir::current().absoluteFilePath(QLatin1String(ReportFileName));
    // Passwords and codes: the report is for the user only, and a link planted at its name is refused.
    if (const FileResult written = WriteFixedNameFile(path, report); !written.ok()) {
        session_.Prompter().message(CannotWriteReport.in(language).arg(path, written.reason(language)),
                                    ErrorTitle.in(language), PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    QString said = ReportWritten.in(language).arg(QDir::toNativeSeparators(path));
    // The site part is added only for a non-empty name, three spaces after the path.
    if (const QString site = site_.Name(language); !site.isEmpty())
        said += QStringLiteral("   ") + SiteAddress.in(language).arg(site);
    status_.ShowEvent(said);
    // The status line already names the file; the message comes up only when the opener returns
    // false.
    if (!openInEditor_(path))
        session_.Prompter().message(NoProgramForReport.in(language).arg(QDir::toNativeSeparators(path)),
                                    MessageTitle.in(language), PromptButtons::Ok, PromptIcon::Information);
}

void ReportCommands::FillIndividualCodes()
{
    const TableSpec* table = CodeTableOf(session_.CurrentType(), session_.SmallIButton());
    // A type without a code table leaves the store, the grid and the modified mark untouched.
    if (!table) return;
    // Seeded from the current second, so two fills within the same second start from the same
    // seed.
    CodeGenerator generator(static_cast<CodeGenerator::result_type>(QDateTime::currentSecsSinceEpoch()));
    IntercomStore& store = session_.Store();
    FillCodes(store, *table, generator);
    // Rows run from 1 to rows. CodeOfRow gives a row's index into Record.Codes, and rows without
    // one are skipped. Without a grid, the store is still filled.
    if (RecordGrid* grid = pages_.Grid(table->id))
        for (int row = 1; row <= table->rows; ++row)
            if (const std::optional<int> code = CodeOfRow(*table, row))
                grid->SetCell(table->codeColumn, row,
                              FourDigitText(store.Record.Codes[static_cast<std::size_t>(*code)]));
    // All the new codes are one step of the edit history, taken back by one undo.
    session_.MarkModified();
}
