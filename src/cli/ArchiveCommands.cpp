// The chip archive from a shell: list, show, export and restore the kept images, add a note,
// read the journal of chip operations, delete an entry and bring it back, set up a shared server.

#include "archive/ArchiveFallback.h"
#include "cli/ChipWrite.h"
#include "cli/CliArchive.h"
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "cli/StreamedOutput.h"

#include "archive/ArchiveSchema.h"
#include "archive/ArchiveSync.h"
#include "archive/EntrySites.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <array>

namespace {

const QString JsonFlag = QStringLiteral("--json");
const QString PortOption = QStringLiteral("--port");
const QString LimitOption = QStringLiteral("--limit");
const QString SinceOption = QStringLiteral("--since");
const QString SiteOption = QStringLiteral("--site");
const QString ToOtherSiteFlag = QStringLiteral("--to-other-site");

QString TimeText(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

// The archive could not be used: it is named, and so is the failure.
int ArchiveFailure(ChipArchive& archive) { return Fail(ExitDeviceFailure, archive.lastFailure()); }

// A change of an entry: one the archive does not hold is the user's input; any other failure
// (the archive could not be used, or does not let this login make the change) is the archive's.
int ChangeStatus(const ArchiveResult& result)
{
    if (result.ok()) return ExitDone;
    return Fail(result.noSuchEntry ? ExitInputRefused : ExitDeviceFailure, result.failure);
}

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
    return {{"id", entry.id},           {"time", TimeText(entry.time)}, {"chip", entry.chip},
            {"type", entry.type},       {"source", entry.source},       {"file", entry.file},
            {"check", entry.check},     {"version", entry.version},     {"sha256", entry.sha256},
            {"note", entry.note},       {"login", entry.login},         {"technician", entry.technician},
            {"machine", entry.machine}, {"site", entry.site},           {"noteConflict", entry.noteConflict}};
}

// The mark of an entry whose note was changed apart in two places: both versions are kept.
const QString NoteConflictMark = QStringLiteral("note in conflict: see archive show");

QJsonObject JournalJson(const JournalEntry& row)
{
    return {{"id", row.id},
            {"time", TimeText(row.time)},
            {"operation", row.operation},
            {"chip", row.chip},
            {"type", row.type},
            {"result", row.result},
            {"sha256", row.sha256},
            {"login", row.login},
            {"technician", row.technician},
            {"machine", row.machine},
            {"site", row.site}};
}

// --limit N and --since DATE; nothing, and said, when one of them is not understood. A date
// without a time is the start of that day, and a time without a zone is local time.
std::optional<ListingRange> RangeOptions(const CommandLine& line)
{
    ListingRange range;
    if (line.has(LimitOption)) {
        bool ok = false;
        range.limit = line.value(LimitOption).toInt(&ok);
        if (!ok || range.limit <= 0) {
            Fail(ExitBadArguments,
                 QStringLiteral("--limit needs a number of rows above 0, not '%1'").arg(line.value(LimitOption)));
            return std::nullopt;
        }
    }
    if (line.has(SinceOption)) {
        range.since = QDateTime::fromString(line.value(SinceOption), Qt::ISODateWithMs);
        if (!range.since.isValid()) {
            Fail(ExitBadArguments, QStringLiteral("--since needs a date as 2024-03-01 or 2024-03-01T09:15, not '%1'")
                                       .arg(line.value(SinceOption)));
            return std::nullopt;
        }
    }
    return range;
}

// A listing that failed before its first row printed nothing; one that failed later leaves the
// rows printed before it and says why.
int ListingEnd(bool listed, ChipArchive& archive) { return listed ? ExitDone : ArchiveFailure(archive); }

int RunList(const QStringList& args)
{
    const QString usage =
        QStringLiteral("archive list [--json] [--note TEXT] [--type TYPE] [--site SITE] [--limit N] [--since DATE]");
    const CommandLine line(
        args, {QStringLiteral("--note"), QStringLiteral("--type"), SiteOption, LimitOption, SinceOption}, {JsonFlag});
    if (const auto status = CheckInvocation(line, 0, usage, false)) return *status;
    const auto range = RangeOptions(line);
    if (!range) return ExitBadArguments;
    CliArchive cli;
    int status = ExitDone;
    const auto site = cli.site(line.value(SiteOption), true, &status);
    if (!site) return status;
    const ArchiveFilter filter{line.value(QStringLiteral("--note")), line.value(QStringLiteral("--type")), *site};
    // Entries the archive could not take wait in fallback files for the next archive that opens;
    // they are listed first, marked, and listed even when the archive cannot be used.
    cli.archive().Open();
    QList<ArchiveEntry> waiting;
    for (const ArchiveEntry& entry : EntriesKeptAsFallback(CliLanguage))
        if (FilterFinds(filter, entry.note, entry.type, entry.site)) waiting.append(entry);
    StreamedOutput out;
    if (line.has(JsonFlag)) {
        for (const ArchiveEntry& entry : waiting) {
            QJsonObject object = EntryJson(entry);
            object.insert(QStringLiteral("fallbackFile"), entry.fallbackFile);
            out.element(object);
        }
        const bool listed = cli.archive().EachEntry(filter, *range, [&out](const ArchiveEntry& entry) {
            out.element(EntryJson(entry));
            return true;
        });
        if (listed || !waiting.isEmpty()) out.endArray();
        return ListingEnd(listed, cli.archive());
    }
    // A shared archive's texts were written by others: printed escaped, they cannot drive the
    // terminal or break a line into columns that are not there.
    const auto print = [&out](const ArchiveEntry& entry, const QString& id) {
        out.line() << id << '\t' << TimeText(entry.time);
        for (const QString* text : {&entry.chip, &entry.type, &entry.source, &entry.note, &entry.file})
            out.line() << '\t' << PrintableText(*text);
    };
    for (const ArchiveEntry& entry : waiting) {
        print(entry, QStringLiteral("-"));
        out.line() << "\tnot yet in the archive: " << PrintableText(entry.fallbackFile) << '\n';
        out.rowDone();
    }
    const bool listed = cli.archive().EachEntry(filter, *range, [&](const ArchiveEntry& entry) {
        print(entry, QString::number(entry.id));
        if (entry.noteConflict) out.line() << '\t' << NoteConflictMark;
        out.line() << '\n';
        out.rowDone();
        return true;
    });
    return ListingEnd(listed, cli.archive());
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
    for (const char* name : {"id", "time", "chip", "type", "source", "file", "check", "version", "sha256", "note",
                             "login", "technician", "machine", "site"})
        out << name << ": " << PrintableText(fields.value(QLatin1String(name)).toVariant().toString()) << '\n';
    if (!entry->noteConflict) return ExitDone;
    // Every version no later one follows; a new note follows them all and ends the conflict.
    const auto versions = cli.archive().NoteVersions(*entry);
    if (!versions) return ArchiveFailure(cli.archive());
    out << "note in conflict: " << versions->size() << " versions; archive note " << entry->id << " TEXT keeps one\n";
    for (const NoteRevision& version : *versions)
        out << "note version: " << PrintableText(version.text) << " (" << PrintableText(version.login) << ", "
            << PrintableText(version.technician) << ", " << PrintableText(version.machine) << ", "
            << TimeText(version.time) << ")\n";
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
    const QString usage = QStringLiteral("archive restore ID CHIP [--verify] [--no-backup] [--site SITE] "
                                         "[--to-other-site] [--port PATH] [--trace]");
    const CommandLine line(
        args, {PortOption, SiteOption},
        {QStringLiteral("--verify"), QStringLiteral("--no-backup"), QStringLiteral("--trace"), ToOtherSiteFlag});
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
    const auto site = cli.site(line.value(SiteOption), false, &status);
    if (!site) return status;
    // The entry's image is of the entry's site, whatever it holds.
    return WriteChipWithBackup({chip, *image, origin, origin, line.value(PortOption),
                                line.has(QStringLiteral("--trace")), line.has(QStringLiteral("--verify")),
                                !line.has(QStringLiteral("--no-backup")), *site, entry->site,
                                line.has(ToOtherSiteFlag)});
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
    const auto id = EntryId(line.positional()[0]);
    if (!id) return ExitInputRefused;
    return ChangeStatus(cli.archive().Note(*id, line.positional()[1]));
}

// Names the site of an entry kept without one, or of another than it was kept with; every earlier
// naming stays in the archive.
int RunSite(const QStringList& args)
{
    const CommandLine line(args, {}, {});
    if (const auto status = CheckInvocation(line, 2, QStringLiteral("archive site ID SITE"), false)) return *status;
    CliArchive cli;
    int status = ExitDone;
    const auto entry = EntryArgument(cli.archive(), line, &status);
    if (!entry) return status;
    const auto site = cli.site(line.positional()[1], true, &status);
    if (!site) return status;
    if (!NameEntrySite(cli.archive(), entry->uuid, *site)) return ArchiveFailure(cli.archive());
    return ExitDone;
}

int RunDelete(const QStringList& args)
{
    const CommandLine line(args, {}, {});
    if (const auto status = CheckInvocation(line, 1, QStringLiteral("archive delete ID"), false)) return *status;
    CliArchive cli;
    const auto id = EntryId(line.positional()[0]);
    if (!id) return ExitInputRefused;
    return ChangeStatus(cli.archive().Delete(*id));
}

int RunUndelete(const QStringList& args)
{
    const CommandLine line(args, {}, {});
    if (const auto status = CheckInvocation(line, 1, QStringLiteral("archive undelete ID"), false)) return *status;
    const auto id = EntryId(line.positional()[0]);
    if (!id) return ExitInputRefused;
    CliArchive cli;
    return ChangeStatus(cli.archive().Undelete(*id));
}

// Prints the statements that set the archive up, or runs them as the login of the address (the
// owner of the tables on a shared server).
int RunInit(const QStringList& args)
{
    const QString run = QStringLiteral("--run");
    const CommandLine line(args, {}, {run});
    if (const auto status = CheckInvocation(line, 0, QStringLiteral("archive init [--run]"), false)) return *status;
    CliArchive cli;
    if (line.has(run)) {
        const ArchiveResult result = cli.archive().Initialise();
        return result.ok() ? ExitDone : Fail(ExitDeviceFailure, result.failure);
    }
    const ArchiveLocation& location = cli.archive().location();
    QStringList script = ArchiveSchemaScript(location.kind);
    if (location.kind == ArchiveLocation::Kind::PostgreSQL) script << ArchiveAccessScript();
    QTextStream out(stdout);
    out << "-- The chip archive's tables";
    if (location.kind == ArchiveLocation::Kind::PostgreSQL)
        out << ", its technicians' role " << TechnicianRole << " and what that role may do.\n"
            << "-- Run as the role that is to own the tables; each technician then logs in as a member:\n"
            << "--   CREATE ROLE tech1 LOGIN PASSWORD '...' IN ROLE " << TechnicianRole;
    out << ".\n-- Every statement may be run again.\n";
    for (const QString& statement : script) out << statement << ";\n";
    return ExitDone;
}

int RunLog(const QStringList& args)
{
    const CommandLine line(args, {LimitOption, SinceOption}, {JsonFlag});
    if (const auto status =
            CheckInvocation(line, 0, QStringLiteral("archive log [--json] [--limit N] [--since DATE]"), false))
        return *status;
    const auto range = RangeOptions(line);
    if (!range) return ExitBadArguments;
    CliArchive cli;
    StreamedOutput out;
    if (line.has(JsonFlag)) {
        const bool listed = cli.archive().EachJournalRow(*range, [&out](const JournalEntry& row) {
            out.element(JournalJson(row));
            return true;
        });
        if (listed) out.endArray();
        return ListingEnd(listed, cli.archive());
    }
    const bool listed = cli.archive().EachJournalRow(*range, [&out](const JournalEntry& row) {
        out.line() << TimeText(row.time);
        for (const QString* text : {&row.operation, &row.chip, &row.result, &row.sha256})
            out.line() << '\t' << PrintableText(*text);
        out.line() << '\n';
        out.rowDone();
        return true;
    });
    return ListingEnd(listed, cli.archive());
}

QJsonObject CountsJson(const SyncCounts& counts)
{
    return {{"entries", counts.entries},
            {"images", counts.images},
            {"journalRows", counts.journalRows},
            {"sites", counts.sites},
            {"siteRevisions", counts.siteRevisions},
            {"noteRevisions", counts.noteRevisions},
            {"entrySites", counts.entrySites}};
}

QString CountsText(const SyncCounts& counts)
{
    return QStringLiteral("%1 entries, %2 images, %3 journal rows, %4 sites, %5 site revisions, %6 note revisions, "
                          "%7 entries' sites named")
        .arg(counts.entries)
        .arg(counts.images)
        .arg(counts.journalRows)
        .arg(counts.sites)
        .arg(counts.siteRevisions)
        .arg(counts.noteRevisions)
        .arg(counts.entrySites);
}

// Sends the server KAVRO_SYNC names what it lacks and takes what others added; says both. Done
// (0) when the server holds everything of this machine's.
int RunSync(const QStringList& args)
{
    const QString batchOption = QStringLiteral("--batch");
    const CommandLine line(args, {batchOption}, {JsonFlag});
    if (const auto status = CheckInvocation(line, 0, QStringLiteral("archive sync [--json] [--batch ROWS]"), false))
        return *status;
    const auto server = SyncServerFromEnvironment();
    if (!server)
        return Fail(ExitBadArguments, QStringLiteral("archive sync needs the server to sync with in KAVRO_SYNC "
                                                     "(postgresql://LOGIN@HOST:PORT/DATABASE?sslmode=verify-full&…)"));
    ArchiveSync sync(SyncedLocalArchive(), *server, CliLanguage);
    if (line.has(batchOption)) {
        bool ok = false;
        const int rows = line.value(batchOption).toInt(&ok);
        if (!ok || rows <= 0)
            return Fail(
                ExitBadArguments,
                QStringLiteral("--batch needs a number of rows above 0, not '%1'").arg(line.value(batchOption)));
        sync.setBatchRows(rows);
    }
    const SyncOutcome outcome = sync.Run();
    QTextStream out(stdout);
    if (line.has(JsonFlag)) {
        out << QJsonDocument(QJsonObject{{"server", server->displayName()},
                                         {"sent", CountsJson(outcome.sent)},
                                         {"received", CountsJson(outcome.received)},
                                         {"waiting", outcome.waiting},
                                         {"failure", outcome.failureText}})
                   .toJson(QJsonDocument::Indented);
    } else {
        out << "Sent to " << server->displayName() << ": " << CountsText(outcome.sent) << '\n'
            << "Received: " << CountsText(outcome.received) << '\n';
        if (outcome.waiting >= 0) out << "Entries waiting to be sent: " << outcome.waiting << '\n';
    }
    out.flush();
    switch (outcome.failure) {
    case SyncOutcome::Failure::None: return ExitDone;
    case SyncOutcome::Failure::ServerUnusable:
    case SyncOutcome::Failure::LocalUnusable: return Fail(ExitDeviceFailure, outcome.failureText);
    case SyncOutcome::Failure::DamagedImage: return Fail(ExitArchiveDamaged, outcome.failureText);
    }
    return ExitDeviceFailure;
}

struct Subcommand {
    const char* name;
    int (*run)(const QStringList& args);
};

constexpr std::array<Subcommand, 12> Subcommands{{
    {"list", RunList},
    {"show", RunShow},
    {"export", RunExport},
    {"restore", RunRestore},
    {"note", RunNote},
    {"site", RunSite},
    {"log", RunLog},
    {"delete", RunDelete},
    {"undelete", RunUndelete},
    {"init", RunInit},
    {"check", RunCheck},
    {"sync", RunSync},
}};

int RunArchive(const QStringList& args)
{
    for (const Subcommand& subcommand : Subcommands)
        if (args.value(0) == QLatin1String(subcommand.name)) return subcommand.run(args.mid(1));
    return Fail(ExitBadArguments,
                QStringLiteral("archive needs one of list, show, export, restore, note, site, log, delete, undelete, "
                               "init, check, sync"));
}

constexpr std::array<CliCommand, 1> Commands{{
    {"archive",
     "archive list [--json] [--note TEXT] [--type TYPE] [--site SITE] [--limit N] [--since DATE]\n"
     "  kavro-cli archive show ID\n"
     "  kavro-cli archive export ID -o OUT.bin\n"
     "  kavro-cli archive restore ID CHIP [--verify] [--no-backup] [--site SITE] [--to-other-site] [--port PATH] "
     "[--trace]\n"
     "  kavro-cli archive note ID TEXT\n"
     "  kavro-cli archive site ID SITE\n"
     "  kavro-cli archive log [--json] [--limit N] [--since DATE]\n"
     "  kavro-cli archive delete ID\n"
     "  kavro-cli archive undelete ID\n"
     "  kavro-cli archive init [--run]\n"
     "  kavro-cli archive check\n"
     "  kavro-cli archive sync [--json] [--batch ROWS]",
     RunArchive},
}};

} // namespace

std::span<const CliCommand> ArchiveCommands() { return Commands; }
