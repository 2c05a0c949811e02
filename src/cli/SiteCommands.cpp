// The sites a service company looks after (buildings' controllers) from a shell: list and search
// them by address, show one with its history, add one, and change one by a new revision.

#include "archive/SiteStore.h"
#include "cli/CliArchive.h"
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "cli/StreamedOutput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

#include <array>

namespace {

const QString JsonFlag = QStringLiteral("--json");
const QString AddressOption = QStringLiteral("--address");
const QString EntranceOption = QStringLiteral("--entrance");
const QString TypeOption = QStringLiteral("--type");
const QString NoteOption = QStringLiteral("--note");

QString TimeText(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

QJsonObject SiteJson(const SiteRevision& site)
{
    return {{"site", site.site},
            {"revision", site.uuid},
            {"parent", ParentsText(site.parents)},
            {"address", site.details.address},
            {"entrance", site.details.entrance},
            {"type", site.details.type},
            {"note", site.details.note},
            {"time", TimeText(site.time)},
            {"login", site.login},
            {"technician", site.technician},
            {"machine", site.machine}};
}

// The site's details from --entrance, --type and --note over `base`; nothing, said, for a type
// that is not one.
std::optional<SiteDetails> DetailsOptions(const CommandLine& line, const QString& address, SiteDetails base)
{
    base.address = address;
    if (line.has(EntranceOption)) base.entrance = line.value(EntranceOption);
    if (line.has(NoteOption)) base.note = line.value(NoteOption);
    if (line.has(TypeOption)) {
        const auto type = ParseType(line.value(TypeOption));
        if (!type) {
            Fail(ExitBadArguments, QStringLiteral("unknown type '%1'").arg(line.value(TypeOption)));
            return std::nullopt;
        }
        base.type = TypeText(*type);
    }
    if (base.address.trimmed().isEmpty()) {
        Fail(ExitBadArguments, QStringLiteral("a site needs an address"));
        return std::nullopt;
    }
    return base;
}

// The new revision printed: its site's identifier, or the whole revision as JSON.
int PrintRevision(const std::optional<SiteRevision>& revision, ChipArchive& archive, bool json)
{
    if (!revision) return Fail(ExitDeviceFailure, archive.lastFailure());
    QTextStream out(stdout);
    if (json)
        out << QJsonDocument(SiteJson(*revision)).toJson();
    else
        out << revision->site << '\n';
    return ExitDone;
}

int RunList(const QStringList& args)
{
    const CommandLine line(args, {AddressOption}, {JsonFlag});
    if (const auto status = CheckInvocation(line, 0, QStringLiteral("site list [--json] [--address TEXT]"), false))
        return *status;
    CliArchive cli;
    const auto sites = SiteStore(cli.archive()).List(line.value(AddressOption));
    if (!sites) return Fail(ExitDeviceFailure, cli.archive().lastFailure());
    StreamedOutput out;
    for (const SiteRevision& site : *sites) {
        if (line.has(JsonFlag)) {
            out.element(SiteJson(site));
            continue;
        }
        // A shared archive's texts were written by others: printed escaped.
        out.line() << site.site;
        for (const QString* text :
             {&site.details.address, &site.details.entrance, &site.details.type, &site.details.note})
            out.line() << '\t' << PrintableText(*text);
        out.line() << '\n';
        out.rowDone();
    }
    if (line.has(JsonFlag)) out.endArray();
    return ExitDone;
}

int RunShow(const QStringList& args)
{
    const CommandLine line(args, {}, {JsonFlag});
    if (const auto status = CheckInvocation(line, 1, QStringLiteral("site show SITE [--json]"), false)) return *status;
    CliArchive cli;
    int status = ExitDone;
    const auto site = cli.site(line.positional()[0], true, &status);
    if (!site) return status;
    const auto history = SiteStore(cli.archive()).History(*site);
    if (!history) return Fail(ExitDeviceFailure, cli.archive().lastFailure());
    QTextStream out(stdout);
    if (line.has(JsonFlag)) {
        QJsonArray revisions;
        for (const SiteRevision& revision : history->revisions) revisions.append(SiteJson(revision));
        QJsonArray entries;
        for (const ArchiveEntry& entry : history->entries)
            entries.append(QJsonObject{{"id", entry.id},
                                       {"time", TimeText(entry.time)},
                                       {"chip", entry.chip},
                                       {"type", entry.type},
                                       {"source", entry.source},
                                       {"sha256", entry.sha256}});
        QJsonArray operations;
        for (const SiteEvent& event : history->events) {
            const JournalEntry& row = event.operation;
            QJsonObject object{{"time", TimeText(row.time)}, {"operation", row.operation},  {"chip", row.chip},
                               {"type", row.type},           {"result", row.result},        {"sha256", row.sha256},
                               {"login", row.login},         {"technician", row.technician}};
            object.insert(QStringLiteral("keys"), event.keys ? QJsonValue(*event.keys) : QJsonValue());
            operations.append(object);
        }
        QJsonObject shown = SiteJson(history->revisions.first());
        shown.insert(QStringLiteral("revisions"), revisions);
        shown.insert(QStringLiteral("entries"), entries);
        shown.insert(QStringLiteral("operations"), operations);
        out << QJsonDocument(shown).toJson();
        return ExitDone;
    }
    const SiteRevision& newest = history->revisions.first();
    const QJsonObject fields = SiteJson(newest);
    for (const char* name : {"site", "address", "entrance", "type", "note", "time", "login", "technician"})
        out << name << ": " << PrintableText(fields.value(QLatin1String(name)).toString()) << '\n';
    out << "revisions:\n";
    for (const SiteRevision& revision : history->revisions)
        out << '\t' << TimeText(revision.time) << '\t' << PrintableText(revision.login) << '\t'
            << PrintableText(SiteName(revision.details, CliLanguage)) << '\n';
    // Every chip operation of the site, with the keys its image held where that can be told.
    out << "operations:\n";
    for (const SiteEvent& event : history->events) {
        const JournalEntry& row = event.operation;
        out << '\t' << TimeText(row.time);
        for (const QString* text : {&row.operation, &row.chip, &row.result, &row.login, &row.technician})
            out << '\t' << PrintableText(*text);
        out << '\t' << (event.keys ? QStringLiteral("%1 keys").arg(*event.keys) : QStringLiteral("keys unknown"))
            << '\n';
    }
    out << "entries:\n";
    for (const ArchiveEntry& entry : history->entries)
        out << '\t' << entry.id << '\t' << TimeText(entry.time) << '\t' << PrintableText(entry.chip) << '\t'
            << PrintableText(entry.source) << '\n';
    return ExitDone;
}

int RunAdd(const QStringList& args)
{
    const CommandLine line(args, {EntranceOption, TypeOption, NoteOption}, {JsonFlag});
    const QString usage = QStringLiteral("site add ADDRESS [--entrance TEXT] [--type TYPE] [--note TEXT] [--json]");
    if (const auto status = CheckInvocation(line, 1, usage, false)) return *status;
    const auto details = DetailsOptions(line, line.positional()[0], {});
    if (!details) return ExitBadArguments;
    CliArchive cli;
    return PrintRevision(SiteStore(cli.archive()).Add(*details), cli.archive(), line.has(JsonFlag));
}

// A new revision of the site: what is not given stays as the newest revision has it.
int RunRename(const QStringList& args)
{
    const CommandLine line(args, {EntranceOption, TypeOption, NoteOption}, {JsonFlag});
    const QString usage =
        QStringLiteral("site rename SITE ADDRESS [--entrance TEXT] [--type TYPE] [--note TEXT] [--json]");
    if (const auto status = CheckInvocation(line, 2, usage, false)) return *status;
    CliArchive cli;
    int status = ExitDone;
    const auto site = cli.site(line.positional()[0], true, &status);
    if (!site) return status;
    SiteStore sites(cli.archive());
    const auto newest = sites.Newest(*site);
    if (!newest) return Fail(ExitDeviceFailure, cli.archive().lastFailure());
    const auto details = DetailsOptions(line, line.positional()[1], newest->details);
    if (!details) return ExitBadArguments;
    return PrintRevision(sites.Revise(*site, *details), cli.archive(), line.has(JsonFlag));
}

struct Subcommand {
    const char* name;
    int (*run)(const QStringList& args);
};

constexpr std::array<Subcommand, 4> Subcommands{{
    {"list", RunList},
    {"show", RunShow},
    {"add", RunAdd},
    {"rename", RunRename},
}};

int RunSite(const QStringList& args)
{
    for (const Subcommand& subcommand : Subcommands)
        if (args.value(0) == QLatin1String(subcommand.name)) return subcommand.run(args.mid(1));
    return Fail(ExitBadArguments, QStringLiteral("site needs one of list, show, add, rename"));
}

constexpr std::array<CliCommand, 1> Commands{{
    {"site",
     "site list [--json] [--address TEXT]\n"
     "  kavro-cli site show SITE [--json]\n"
     "  kavro-cli site add ADDRESS [--entrance TEXT] [--type TYPE] [--note TEXT] [--json]\n"
     "  kavro-cli site rename SITE ADDRESS [--entrance TEXT] [--type TYPE] [--note TEXT] [--json]",
     RunSite},
}};

} // namespace

std::span<const CliCommand> SiteCommands() { return Commands; }
