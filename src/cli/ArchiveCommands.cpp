// The chip archive from a shell: list, show, export and restore the kept images, add a note,
// read the journal of chip operations, delete an entry.

#include "archive/ArchiveFallback.h"
#include "cli/ChipWrite.h"
#include "cli/CliArchive.h"
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <array>

namespace {

const QString JsonFlag = QStringLiteral("--json");
const QString PortOption = QStringLiteral("--port");

QString TimeText(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

// The archive could not be used: it is named, and so is the failure.
int ArchiveFailure(ChipArchive& archive) { return Fail(ExitDeviceFailure, archive.lastFailure()); }

// An entry's number; a refusal has been reported when empty.
std::optional<qint64> EntryId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (ok && id > 0) return id;
    Fail(ExitInputRefused, QStringLiteral("'%1' is not an archive entry's number").arg(text));
    return std::nullopt;
}

// The entry named by the first argument; `status` says why there is none.
std::optional<ArchiveEntry> EntryArgument(ChipArchive& archive, const CommandLine& line, int* status)
{
    const auto id = EntryId(line.positional().value(0));
    *status = ExitInputRefused;
    if (!id) return std::nullopt;
    auto entry = archive.Entry(*id);
    // An archive that opened and has no such entry is the user's input; one that did not open is not.
    if (!entry) *status = Fail(archive.isOpen() ? ExitInputRefused : ExitDeviceFailure, archive.lastFailure());
    return entry;
}

// The entry's image, checked against its SHA-256; `status` says why there is none. A damaged
// image is refused as damaged input is: nothing is written with it.
std::optional<QByteArray> EntryImage(ChipArchive& archive, const ArchiveEntry& entry, int* status)
{
    auto image = archive.Image(entry);
    if (!image) *status = Fail(archive.isOpen() ? ExitInputRefused : ExitDeviceFailure, archive.lastFailure());
    return image;
}

QJsonObject EntryJson(const ArchiveEntry& entry)
{
    return {{"id", entry.id},       {"time", TimeText(entry.time)}, {"chip", entry.chip},
            {"type", entry.type},   {"source", entry.source},       {"file", entry.file},
            {"check", entry.check}, {"version", entry.version},     {"sha256", entry.sha256},
            {"note", entry.note}};
}

QJsonObject JournalJson(const JournalEntry& row)
{
    return {{"id", row.id},     {"time", TimeText(row.time)}, {"operation", row.operation}, {"chip", row.chip},
            {"type", row.type}, {"result", row.result},       {"sha256", row.sha256}};
}

void PrintJson(const QJsonArray& array) { QTextStream(stdout) << QJsonDocument(array).toJson(QJsonDocument::Indented); }

int RunList(const QStringList& args)
{
    const QString usage = QStringLiteral("archive list [--json] [--note TEXT] [--type TYPE]");
    const CommandLine line(args, {QStringLiteral("--note"), QStringLiteral("--type")}, {JsonFlag});
    if (const auto status = CheckInvocation(line, 0, usage, false)) return *status;
    CliArchive cli;
    const ArchiveFilter filter{line.value(QStringLiteral("--note")), line.value(QStringLiteral("--type"))};
    const auto entries = cli.archive().List(filter);
    // Entries the archive could not take wait in fallback files for the next archive that opens;
    // they are listed first, marked, and listed even when the archive cannot be used.
    QList<ArchiveEntry> waiting;
    for (const ArchiveEntry& entry : EntriesKeptAsFallback(CliLanguage))
        if (filter.matches(entry)) waiting.append(entry);
    if (line.has(JsonFlag)) {
        QJsonArray array;
        for (const ArchiveEntry& entry : waiting) {
            QJsonObject object = EntryJson(entry);
            object.insert(QStringLiteral("fallbackFile"), entry.fallbackFile);
            array.append(object);
        }
        for (const ArchiveEntry& entry : entries.value_or(QList<ArchiveEntry>{})) array.append(EntryJson(entry));
        PrintJson(array);
    } else {
        // A shared archive's texts were written by others: printed escaped, they cannot drive the
        // terminal or break a line into columns that are not there.
        QTextStream out(stdout);
        const auto print = [&out](const ArchiveEntry& entry, const QString& id) {
            out << id << '\t' << TimeText(entry.time);
            for (const QString* text : {&entry.chip, &entry.type, &entry.source, &entry.note, &entry.file})
                out << '\t' << PrintableText(*text);
        };
        for (const ArchiveEntry& entry : waiting) {
            print(entry, QStringLiteral("-"));
            out << "\tnot yet in the archive: " << PrintableText(entry.fallbackFile) << '\n';
        }
        for (const ArchiveEntry& entry : entries.value_or(QList<ArchiveEntry>{})) {
            print(entry, QString::number(entry.id));
            out << '\n';
        }
    }
    return entries ? ExitDone : ArchiveFailure(cli.archive());
}

int RunShow(const QStringList& args)
{
    const CommandLine line(args, {}, {});
    if (const auto status = CheckInvocation(line, 1, QStringLiteral("archive show ID"), false)) return *status;
    CliArchive cli;
    int status = ExitDone;
    const auto entry = EntryArgument(cli.archive(), line, &status);
    if (!entry) return status;
    const QJsonObject fields = EntryJson(*entry);
    QTextStream out(stdout);
    for (const char* name : {"id", "time", "chip", "type", "source", "file", "check", "version", "sha256", "note"})
        out << name << ": " << PrintableText(fields.value(QLatin1String(name)).toVariant().toString()) << '\n';
    return ExitDone;
}

int RunExport(const QStringList& args)
{
    const CommandLine line(args, {OutOption}, {});
    if (const auto status = CheckInvocation(line, 1, QStringLiteral("archive export ID -o OUT.bin"), true))
        return *status;
    CliArchive cli;
    int status = ExitDone;
    const auto entry = EntryArgument(cli.archive(), line, &status);
    if (!entry) return status;
    const auto image = EntryImage(cli.archive(), *entry, &status);
    if (!image) return status;
    return WriteOutput(WriteFileSafely(line.value(OutOption), *image, FileAccess::UserOnly));
}

int RunRestore(const QStringList& args)
{
    const QString usage = QStringLiteral("archive restore ID CHIP [--verify] [--no-backup] [--port PATH] [--trace]");
    const CommandLine line(args, {PortOption},
                           {QStringLiteral("--verify"), QStringLiteral("--no-backup"), QStringLiteral("--trace")});
    if (const auto status = CheckInvocation(line, 2, usage, false)) return *status;
    const ProgrammerChip* chip = FindChip(line.positional()[1]);
    if (!chip || !chip->write.exists())
        return Fail(ExitBadArguments, QStringLiteral("'%1' is not a chip this program writes (chips: %2)")
                                          .arg(line.positional()[1], ChipNames()));
    CliArchive cli;
    int status = ExitDone;
    const auto entry = EntryArgument(cli.archive(), line, &status);
    if (!entry) return status;
    // An image goes back only into the kind of chip it was read from.
    if (entry->chip.compare(QLatin1String(chip->name), Qt::CaseInsensitive) != 0)
        return Fail(ExitInputRefused, QStringLiteral("entry %1 holds a %2, not a %3; nothing was written")
                                          .arg(entry->id)
                                          .arg(entry->chip, QLatin1String(chip->name)));
    const auto image = EntryImage(cli.archive(), *entry, &status);
    if (!image) return status;
    const QString origin = QStringLiteral("archive entry %1").arg(entry->id);
    if (!FitsChip(image->size(), origin, *chip)) return ExitInputRefused;
    return WriteChipWithBackup({chip, *image, origin, origin, line.value(PortOption),
                                line.has(QStringLiteral("--trace")), line.has(QStringLiteral("--verify")),
                                !line.has(QStringLiteral("--no-backup"))});
}

// Every image checked against its SHA-256; the entries whose image is damaged or missing are
// listed, and make the exit status 4.
int RunCheck(const QStringList& args)
{
    const CommandLine line(args, {}, {});
    if (const auto status = CheckInvocation(line, 0, QStringLiteral("archive check"), false)) return *status;
    CliArchive cli;
    const auto damaged = cli.archive().DamagedEntries();
    if (!damaged) return ArchiveFailure(cli.archive());
    QTextStream out(stdout);
    for (const ArchiveEntry& entry : *damaged)
        out << "entry " << entry.id << '\t' << TimeText(entry.time) << '\t' << PrintableText(entry.chip)
            << "\tdamaged: its image is missing or no longer matches its SHA-256 " << entry.sha256 << '\n';
    if (damaged->isEmpty()) {
        out << "Every image in the archive matches its SHA-256\n";
        return ExitDone;
    }
    return ExitArchiveDamaged;
}

int RunNote(const QStringList& args)
{
    const CommandLine line(args, {}, {});
    if (const auto status = CheckInvocation(line, 2, QStringLiteral("archive note ID TEXT"), false)) return *status;
    CliArchive cli;
    int status = ExitDone;
    const auto entry = EntryArgument(cli.archive(), line, &status);
    if (!entry) return status;
    // The entry is there: a note that is not kept is the archive's failure (locked, full).
    const ArchiveResult result = cli.archive().Note(entry->id, line.positional()[1]);
    return result.ok() ? ExitDone : Fail(ExitDeviceFailure, result.failure);
}

int RunDelete(const QStringList& args)
{
    const CommandLine line(args, {}, {});
    if (const auto status = CheckInvocation(line, 1, QStringLiteral("archive delete ID"), false)) return *status;
    CliArchive cli;
    int status = ExitDone;
    const auto entry = EntryArgument(cli.archive(), line, &status);
    if (!entry) return status;
    const ArchiveResult result = cli.archive().Delete(entry->id);
    return result.ok() ? ExitDone : Fail(ExitDeviceFailure, result.failure);
}

int RunLog(const QStringList& args)
{
    const CommandLine line(args, {}, {JsonFlag});
    if (const auto status = CheckInvocation(line, 0, QStringLiteral("archive log [--json]"), false)) return *status;
    CliArchive cli;
    const auto rows = cli.archive().JournalEntries();
    if (!rows) return ArchiveFailure(cli.archive());
    if (line.has(JsonFlag)) {
        QJsonArray array;
        for (const JournalEntry& row : *rows) array.append(JournalJson(row));
        PrintJson(array);
        return ExitDone;
    }
    QTextStream out(stdout);
    for (const JournalEntry& row : *rows) {
        out << TimeText(row.time);
        for (const QString* text : {&row.operation, &row.chip, &row.result, &row.sha256})
            out << '\t' << PrintableText(*text);
        out << '\n';
    }
    return ExitDone;
}

struct Subcommand {
    const char* name;
    int (*run)(const QStringList& args);
};

constexpr std::array<Subcommand, 8> Subcommands{{
    {"list", RunList},
    {"show", RunShow},
    {"export", RunExport},
    {"restore", RunRestore},
    {"note", RunNote},
    {"log", RunLog},
    {"delete", RunDelete},
    {"check", RunCheck},
}};

int RunArchive(const QStringList& args)
{
    for (const Subcommand& subcommand : Subcommands)
        if (args.value(0) == QLatin1String(subcommand.name)) return subcommand.run(args.mid(1));
    return Fail(ExitBadArguments,
                QStringLiteral("archive needs one of list, show, export, restore, note, log, delete, check"));
}

constexpr std::array<CliCommand, 1> Commands{{
    {"archive",
     "archive list [--json] [--note TEXT] [--type TYPE]\n"
     "  kavro-cli archive show ID\n"
     "  kavro-cli archive export ID -o OUT.bin\n"
     "  kavro-cli archive restore ID CHIP [--verify] [--no-backup] [--port PATH] [--trace]\n"
     "  kavro-cli archive note ID TEXT\n"
     "  kavro-cli archive log [--json]\n"
     "  kavro-cli archive delete ID\n"
     "  kavro-cli archive check",
     RunArchive},
}};

} // namespace

std::span<const CliCommand> ArchiveCommands() { return Commands; }
