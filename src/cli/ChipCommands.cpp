// The programmer's chip operations from a shell: list the ports, ask the firmware version, read a
// chip into a raw dump, write a dump into a chip, compare a chip with a dump.

#include "archive/BackedUpWrite.h"
#include "archive/SiteGuard.h"
#include "cli/ChipWrite.h"
#include "cli/CliArchive.h"
#include "cli/CliCommand.h"
#include "cli/CliPrompts.h"
#include "cli/CliSupport.h"
#include "cli/TerminalProgress.h"
#include "model/FileIO.h"
#include "programmer/Chips.h"
#include "programmer/ChipTransfer.h"
#include "programmer/ChipVerify.h"
#include "programmer/Clock.h"
#include "programmer/LinkTexts.h"
#include "programmer/PortList.h"
#include "programmer/ProgrammerDiscovery.h"
#include "programmer/ProgrammerLink.h"
#include "programmer/QtSerialPort.h"
#include "programmer/TracingSerialPort.h"

#include <QFileInfo>
#include <QTextStream>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace {

// How many differing bytes verify lists before it only counts them.
constexpr int DifferencesShown = 20;

class NoDisplay : public DiscoveryDisplay {
public:
    void setTitle(const QString&) override {}
    void showStatus(const QString&) override {}
    void enableProgrammerMode(bool) override {}
};

const QString PortOption = QStringLiteral("--port");
const QString TraceOption = QStringLiteral("--trace");
const QString VerifyOption = QStringLiteral("--verify");
const QString NoBackupOption = QStringLiteral("--no-backup");
const QString SiteOption = QStringLiteral("--site");
const QString ToOtherSiteOption = QStringLiteral("--to-other-site");

// The options of a chip command after its name: --port and --trace everywhere, -o where the
// command writes a file, --site where it is archived or journalled, --verify, --no-backup and
// --to-other-site where it writes a chip. A wrong option is reported.
std::optional<CommandLine> ParseChipOptions(const QStringList& args, bool acceptsOutput, bool writesChip,
                                            bool archived = true)
{
    QStringList valueOptions{PortOption};
    if (acceptsOutput) valueOptions << OutOption;
    if (archived) valueOptions << SiteOption;
    // A shell never shows the insert-chip question; --yes is accepted for scripts.
    QStringList flags{TraceOption, QStringLiteral("--yes"), QStringLiteral("-y")};
    if (writesChip) flags << VerifyOption << NoBackupOption << ToOtherSiteOption;
    CommandLine line(args, valueOptions, flags);
    if (line.fault() == ArgumentFault::MissingValue)
        Fail(ExitBadArguments, QStringLiteral("%1 needs a value").arg(line.faultyOption()));
    if (line.fault() == ArgumentFault::UnknownOption)
        Fail(ExitBadArguments, QStringLiteral("unknown option '%1'").arg(line.faultyOption()));
    if (!line.ok()) return std::nullopt;
    return line;
}

// The link's messages said in a shell's words where the window's would mislead there: a programmer
// that does not answer is said so, with its port.
class ProgrammerPrompts : public CommandLinePrompts {
public:
    explicit ProgrammerPrompts(std::function<QString()> port) : CommandLinePrompts(true, true), port_(std::move(port))
    {
    }

    PromptAnswer message(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon) override
    {
        if (text == LinkTexts::AdapterSilent.in(CliLanguage))
            return CommandLinePrompts::message(QStringLiteral("the programmer does not answer (port %1)").arg(port_()),
                                               caption, buttons, icon);
        return CommandLinePrompts::message(text, caption, buttons, icon);
    }

private:
    std::function<QString()> port_;
};

// A port named by --port or KAVRO_PORT that is not there; a relative name may stand for one under
// /dev, as the serial port layer reads it.
bool NamedPortMissing(const QString& portOption)
{
    const QString named = PortOverride(portOption);
    if (named.isEmpty() || QFileInfo::exists(named)) return false;
    return !QFileInfo(named).isRelative() || !QFileInfo::exists(QStringLiteral("/dev/") + named);
}

const ProgrammerChip* ChipArgument(const QString& name)
{
    const ProgrammerChip* chip = FindChip(name);
    if (!chip) QTextStream(stderr) << "kavro-cli: unknown chip '" << name << "' (chips: " << ChipNames() << ")\n";
    return chip;
}

// Everything a chip command needs to reach the programmer, wired once. A shell has no poll timer:
// every exchange takes its reply the moment it is whole. With `trace` every packet and reply is
// printed on standard error.
class ProgrammerSession {
public:
    ProgrammerSession(const QString& portOption, bool trace)
            : portOption_(portOption), ports_(portOption), programmerPorts_(portOption, OtherPorts::Skipped),
              tracing_(trace ? std::make_unique<TracingSerialPort>(serial_, PrintTraceLine) : nullptr),
              link_(tracing_ ? static_cast<SerialPort&>(*tracing_) : serial_, prompts_, clock_),
              discovery_(link_, programmerPorts_, display_)
    {
        link_.setReplyWait(ReplyWait::Direct);
        TerminalProgress::StopOnInterrupt();
    }

    // Finds the programmer and checks its firmware, leaving the port open for the command; the
    // failure has been reported when false. A named port that is not there is said once, before
    // anything tries to open it.
    bool find()
    {
        if (NamedPortMissing(portOption_)) {
            Fail(ExitDeviceFailure, QStringLiteral("the port %1 does not exist").arg(PortOverride(portOption_)));
            return false;
        }
        return discovery_.FindProgrammer(CliLanguage, PortAfterwards::KeptOpen);
    }
    bool open() { return link_.EnsurePortOpen(CliLanguage); }
    ProgrammerLink& link() { return link_; }
    PortList& ports() { return ports_; }

    // Reads the whole chip; the image, or nothing when the read failed (reported) or was stopped.
    std::optional<QByteArray> readChip(const ProgrammerChip& chip, TransferResult& result)
    {
        result = TransferResult::Failed;
        if (!open()) return std::nullopt;
        TerminalProgress progress;
        return ReadWholeChip(link_, chip.read, progress, CliLanguage, result);
    }

    // `refusedForSite` is set when the chip was found of another site than the image and the
    // write was not made.
    BackedUpWriteResult writeChip(const ChipWriteRequest& request, CliArchive& archive, bool& refusedForSite)
    {
        refusedForSite = false;
        if (!open() || !link_.CheckAdapter(CliLanguage)) return {};
        TerminalProgress progress;
        const BackedUpWriteRequest write{
            *request.chip,  request.image,  {},          request.archivedAs, ArchiveSource::CliBeforeWrite,
            request.backup, request.verify, request.site};
        SiteGuard guard([&](const SiteClash& clash) {
            QTextStream err(stderr);
            err << "kavro-cli: " << SiteClashText(clash, CliLanguage);
            if (request.toOtherSite) {
                err << " Written all the same (--to-other-site).\n";
                return true;
            }
            err << " Nothing was written (--to-other-site writes it all the same).\n";
            refusedForSite = true;
            return false;
        });
        const GuardedWrite guarded{QString::fromLatin1(request.chip->name), {}, request.image, request.documentSite};
        BackedUpWriteQuestions questions{ReportMissingBackup, {}};
        questions.allowReplacing = [&](const QByteArray& chipContent) {
            return guard.allows(guarded, chipContent, archive.recorder());
        };
        return RunBackedUpWrite(link_, progress, CliLanguage, archive.recorder(), write, questions);
    }

    VerifyResult verifyChip(const ProgrammerChip& chip, const QByteArray& dump)
    {
        TerminalProgress progress;
        return VerifyChipAgainstImage(link_, chip, dump, progress, CliLanguage);
    }

private:
    static void PrintTraceLine(const QString& line) { QTextStream(stderr) << line << Qt::endl; }
    // A shell never writes without the backup it was asked to make.
    static bool ReportMissingBackup(BackupMissing missing)
    {
        QTextStream(stderr)
            << (missing == BackupMissing::ReadFailed
                    ? "kavro-cli: the chip's content could not be read for a backup; nothing was written "
                      "(--no-backup writes without one)\n"
                    : "kavro-cli: the chip's content could not be kept; nothing was written "
                      "(--no-backup writes without a backup)\n");
        return false;
    }

    QString portOption_;
    SystemPortList ports_;
    // A port named by --port or KAVRO_PORT is the programmer's: the system's others are not read.
    SystemPortList programmerPorts_;
    QtSerialPort serial_;
    std::unique_ptr<TracingSerialPort> tracing_;
    ProgrammerPrompts prompts_{[this] { return link_.ProgrammerPortPath; }};
    SystemClock clock_;
    NoDisplay display_;
    ProgrammerLink link_;
    ProgrammerDiscovery discovery_;
};

// What a write stopped after a page left, and how to put the chip's content back.
void ReportStoppedWrite(const ProgrammerChip& chip, const BackedUpWriteResult& result)
{
    QTextStream err(stderr);
    err << "kavro-cli: stopped (Ctrl+C) after the page being written; the " << chip.name << " is now partly written; ";
    if (result.before && result.beforeEntry != 0)
        err << "its content before the write is archive entry " << result.beforeEntry << " (kavro-cli archive restore "
            << result.beforeEntry << ' ' << chip.name << " writes it back)\n";
    else if (result.before && !result.beforeFile.isEmpty())
        err << "its content before the write is in " << result.beforeFile << " (kavro-cli write " << chip.name << ' '
            << result.beforeFile << " writes it back)\n";
    else if (result.before && result.beforeKept.localEntry != 0)
        err << "its content before the write is in " << KeptElsewhereText(result.beforeKept, CliLanguage)
            << " (kavro-cli archive restore " << result.beforeKept.localEntry << ' ' << chip.name
            << " without KAVRO_ARCHIVE writes it back)\n";
    else
        err << "its content before the write was not kept\n";
}

// Prints the first differences as address, file byte and chip byte, then the outcome.
void ReportComparison(const QByteArray& dump, const VerifyResult& result, const QString& path)
{
    QTextStream out(stdout);
    if (result.matches()) {
        out << "The chip matches " << path << '\n';
        return;
    }
    int listed = 0;
    for (qsizetype address = result.firstDifference; address < result.chip.size() && listed < DifferencesShown;
         ++address) {
        const auto expected = static_cast<std::uint8_t>(address < dump.size() ? dump[address] : '\xFF');
        const auto onChip = static_cast<std::uint8_t>(result.chip[address]);
        if (expected == onChip) continue;
        ++listed;
        out << QStringLiteral("0x%1: file 0x%2, chip 0x%3\n")
                   .arg(address, 6, 16, QLatin1Char('0'))
                   .arg(expected, 2, 16, QLatin1Char('0'))
                   .arg(onChip, 2, 16, QLatin1Char('0'));
    }
    if (result.differingBytes > listed) out << "... " << result.differingBytes - listed << " more differences\n";
    QTextStream(stderr) << "kavro-cli: " << path << ": " << VerifyMismatchText(result, CliLanguage) << '\n';
}

int RunPorts(const QStringList& args)
{
    const auto parsed = ParseChipOptions(args, false, false, false);
    if (!parsed || !parsed->positional().isEmpty()) return ExitBadArguments;
    ProgrammerSession session(parsed->value(PortOption), parsed->has(TraceOption));
    const auto ports = session.ports().ports();
    if (!ports) {
        QTextStream(stderr) << "kavro-cli: " << LinkTexts::NoPortList.in(CliLanguage) << '\n';
        return ExitDeviceFailure;
    }
    const PortEntry* chosen = ChooseProgrammerPort(*ports);
    QTextStream out(stdout);
    for (const PortEntry& entry : *ports) {
        out << (&entry == chosen ? "* " : "  ") << entry.devicePath;
        if (entry.usbSerial)
            out << QStringLiteral("\tUSB %1:%2")
                       .arg(entry.vendorId, 4, 16, QLatin1Char('0'))
                       .arg(entry.productId, 4, 16, QLatin1Char('0'))
                       .toUpper();
        else
            out << "\tserial";
        if (&entry == chosen) out << "\tprogrammer";
        out << '\n';
    }
    return ExitDone;
}

int RunVersion(const QStringList& args)
{
    const auto parsed = ParseChipOptions(args, false, false, false);
    if (!parsed || !parsed->positional().isEmpty()) return ExitBadArguments;
    ProgrammerSession session(parsed->value(PortOption), parsed->has(TraceOption));
    if (!session.find()) return ExitDeviceFailure;
    QTextStream(stdout) << "KAVRO-PX17 on " << session.link().ProgrammerPortPath << ", firmware version "
                        << int(static_cast<std::uint8_t>(session.link().LastReply().bytes.at(0))) << '\n';
    return ExitDone;
}

int RunRead(const QStringList& args)
{
    const auto parsed = ParseChipOptions(args, true, false);
    if (!parsed) return ExitBadArguments;
    if (parsed->positional().size() != 1 || parsed->value(OutOption).isEmpty()) {
        QTextStream(stderr) << "kavro-cli: usage: kavro-cli read CHIP -o OUT.bin [--port PATH]\n";
        return ExitBadArguments;
    }
    const ProgrammerChip* chip = ChipArgument(parsed->positional()[0]);
    if (!chip) return ExitBadArguments;
    // A site that is not there is the user's mistake, said before the chip is read.
    CliArchive archive;
    int status = ExitDone;
    const auto site = archive.site(parsed->value(SiteOption), false, &status);
    if (!site) return status;
    ProgrammerSession session(parsed->value(PortOption), parsed->has(TraceOption));
    if (!session.find()) return ExitDeviceFailure;
    TransferResult read = TransferResult::Failed;
    const auto image = session.readChip(*chip, read);
    if (read == TransferResult::Stopped) {
        archive.journal(JournalOperation::Read, chip->name, JournalResult::Stopped, {}, *site);
        QTextStream(stderr) << "kavro-cli: stopped (Ctrl+C); nothing was written to " << parsed->value(OutOption)
                            << " and nothing was archived\n";
        return ExitStopped;
    }
    if (!image) {
        archive.journal(JournalOperation::Read, chip->name, JournalResult::Failed, {}, *site);
        return ExitDeviceFailure;
    }
    // The dump replaces the output file only once it is complete.
    status = WriteOutput(WriteFileSafely(parsed->value(OutOption), *image));
    ArchiveEntry entry;
    entry.chip = chip->name;
    entry.source = ArchiveSource::CliRead;
    entry.file = QFileInfo(parsed->value(OutOption)).absoluteFilePath();
    entry.site = *site;
    archive.recorder().keepRead(entry, *image);
    return status;
}

// The arguments CHIP and IN.bin of write and verify; a refusal has been reported when empty.
std::optional<std::pair<const ProgrammerChip*, QByteArray>> ChipAndDump(const CommandLine& parsed, bool write,
                                                                        int* status)
{
    *status = ExitBadArguments;
    if (parsed.positional().size() != 2) {
        QTextStream(stderr) << "kavro-cli: usage: kavro-cli " << (write ? "write" : "verify")
                            << " CHIP IN.bin [--port PATH]\n";
        return std::nullopt;
    }
    const ProgrammerChip* chip = ChipArgument(parsed.positional()[0]);
    if (!chip) return std::nullopt;
    if (write && !chip->write.exists()) {
        QTextStream(stderr) << "kavro-cli: a " << chip->name << " cannot be written\n";
        return std::nullopt;
    }
    *status = ExitInputRefused;
    auto dump = LoadDump(parsed.positional()[1], *chip);
    if (!dump) return std::nullopt;
    return std::make_pair(chip, *dump);
}

// The check reads the chip back where it is, without asking for it again.
int CheckChip(ProgrammerSession& session, const ProgrammerChip& chip, const QByteArray& dump, const QString& path,
              CliArchive& archive, const QString& site)
{
    const VerifyResult result = session.verifyChip(chip, dump);
    const QString sha256 = ChipArchive::Sha256(dump);
    if (result.stopped) {
        archive.journal(JournalOperation::Check, chip.name, JournalResult::Stopped, sha256, site);
        QTextStream(stderr) << "kavro-cli: stopped (Ctrl+C); the chip was not checked\n";
        return ExitStopped;
    }
    if (!result.readBack) {
        archive.journal(JournalOperation::Check, chip.name, JournalResult::Failed, sha256, site);
        return ExitDeviceFailure;
    }
    archive.journal(JournalOperation::Check, chip.name,
                    result.matches() ? ArchiveCheck::Matched : ArchiveCheck::Differs, sha256, site);
    ReportComparison(dump, result, path);
    return result.matches() ? ExitDone : ExitChipDiffers;
}

int RunWrite(const QStringList& args)
{
    const auto parsed = ParseChipOptions(args, false, true);
    if (!parsed) return ExitBadArguments;
    int status = ExitDone;
    const auto chipAndDump = ChipAndDump(*parsed, true, &status);
    if (!chipAndDump) return status;
    const QString& path = parsed->positional()[1];
    CliArchive archive;
    const auto site = archive.site(parsed->value(SiteOption), false, &status);
    if (!site) return status;
    return WriteChipWithBackup({chipAndDump->first,
                                chipAndDump->second,
                                path,
                                QFileInfo(path).absoluteFilePath(),
                                parsed->value(PortOption),
                                parsed->has(TraceOption),
                                parsed->has(VerifyOption),
                                !parsed->has(NoBackupOption),
                                *site,
                                {},
                                parsed->has(ToOtherSiteOption)});
}

int RunVerify(const QStringList& args)
{
    const auto parsed = ParseChipOptions(args, false, false);
    if (!parsed) return ExitBadArguments;
    int status = ExitDone;
    const auto chipAndDump = ChipAndDump(*parsed, false, &status);
    if (!chipAndDump) return status;
    CliArchive archive;
    const auto site = archive.site(parsed->value(SiteOption), false, &status);
    if (!site) return status;
    ProgrammerSession session(parsed->value(PortOption), parsed->has(TraceOption));
    if (!session.find()) return ExitDeviceFailure;
    return CheckChip(session, *chipAndDump->first, chipAndDump->second, parsed->positional()[1], archive, *site);
}


constexpr std::array<CliCommand, 5> Commands{{
    {"ports", "ports [--port PATH]", RunPorts},
    {"version", "version [--port PATH] [--trace]", RunVersion},
    {"read", "read CHIP -o OUT.bin [--site SITE] [--port PATH] [--trace]", RunRead},
    {"write", "write CHIP IN.bin [--verify] [--no-backup] [--site SITE] [--to-other-site] [--port PATH] [--trace]",
     RunWrite},
    {"verify", "verify CHIP IN.bin [--site SITE] [--port PATH] [--trace]", RunVerify},
}};

} // namespace

std::span<const CliCommand> ChipCommands() { return Commands; }

bool FitsChip(qint64 size, const QString& origin, const ProgrammerChip& chip)
{
    if (size <= ChipSize(chip)) return true;
    QTextStream(stderr) << "kavro-cli: " << origin << " holds " << size << " bytes, more than the " << ChipSize(chip)
                        << " of a " << chip.name << "; nothing was written\n";
    return false;
}

// A shorter dump stands for the chip with the rest erased.
std::optional<QByteArray> LoadDump(const QString& path, const ProgrammerChip& chip)
{
    const InputBytes input = ReadInputFile(path, ChipSize(chip));
    if (!input.ok()) {
        QTextStream(stderr) << "kavro-cli: " << input.result.message(CliLanguage) << '\n';
        return std::nullopt;
    }
    if (!FitsChip(input.size, path, chip)) return std::nullopt;
    return input.bytes;
}

int WriteChipWithBackup(const ChipWriteRequest& request)
{
    ProgrammerSession session(request.port, request.trace);
    if (!session.find()) return ExitDeviceFailure;
    CliArchive archive;
    bool refusedForSite = false;
    const BackedUpWriteResult result = session.writeChip(request, archive, refusedForSite);
    if (refusedForSite) return ExitInputRefused;
    if (result.written == TransferResult::Stopped) {
        ReportStoppedWrite(*request.chip, result);
        return ExitStopped;
    }
    // Stopped while the chip was read for the backup: nothing was written.
    if (result.written == TransferResult::Cancelled && TerminalProgress::Interrupted()) {
        QTextStream(stderr) << "kavro-cli: stopped (Ctrl+C) before anything was written; the chip is as it was\n";
        return ExitStopped;
    }
    if (result.written != TransferResult::Completed) return ExitDeviceFailure;
    if (!result.check) return ExitDone;
    if (result.check->stopped) {
        QTextStream(stderr) << "kavro-cli: stopped (Ctrl+C); the chip was written but not checked\n";
        return ExitStopped;
    }
    if (!result.check->readBack) return ExitDeviceFailure;
    ReportComparison(request.image, *result.check, request.file);
    return result.check->matches() ? ExitDone : ExitChipDiffers;
}
