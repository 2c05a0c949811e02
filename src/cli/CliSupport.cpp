/*
 * Shared command-line plumbing for kavro-cli: splitting arguments into positionals, valued options
 * and flags, printing failures with their exit status, parsing controller types and chip names,
 * loading a data or extended file into an IntercomStore, and writing outputs. A command builds a
 * CommandLine, checks it with CheckInvocation, loads its input through OpenAsDataFile or
 * LoadInputFile, and writes results through WriteOutput or WriteStore. Each failure is printed
 * once on standard error and its status returned.
 */
#include "cli/CliSupport.h"

#include "cli/CliCommand.h"
#include "model/TypeName.h"

#include "model/DataFile.h"
#include "model/FileIO.h"
#include "programmer/Chips.h"

#include <QFile>
#include <QTextStream>

#include <cstring>

// Scans left to right: a word not starting with '-', or a lone '-', is positional, and a value
// option takes the next word whatever it looks like, so `-o -` stores '-' as the value. The first
// missing value or unknown option stops the scan, leaving later words unread.
CommandLine::CommandLine(const QStringList& args, const QStringList& valueOptions, const QStringList& flags)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional_ << arg;
        } else if (valueOptions.contains(arg)) {
            if (i + 1 >= args.size()) {
                fault_ = ArgumentFault::MissingValue;
                faultyOption_ = arg;
                return;
            }
            // A repeated value option keeps its last value.
            values_[arg] = args[++i];
        } else if (flags.contains(arg)) {
            flags_ << arg;
        } else {
            fault_ = ArgumentFault::UnknownOption;
            faultyOption_ = arg;
            return;
        }
    }
}

QString CommandLine::error() const
{
    switch (fault_) {
    case ArgumentFault::MissingValue: return QStringLiteral("option %1 needs a value").arg(faultyOption_);
    case ArgumentFault::UnknownOption: return QStringLiteral("unknown option %1").arg(faultyOption_);
    case ArgumentFault::None: break;
    }
    return QString();
}

// Prints the message with the program's prefix and hands back the status, so callers can write
// `return Fail(...)`.
int Fail(int status, const QString& message)
{
    QTextStream(stderr) << "kavro-cli: " << message << '\n';
    return status;
}

namespace {
// A type name as a shell user may type it: the Cyrillic "х" of "LMR 70х-2680" typed as the Latin
// "x" it looks like, in any letter case.
QString TypedTypeName(QString text)
{
    // Both the lower and upper Cyrillic letter become Latin x before case folding, so 'LMR 70Х'
    // and 'lmr 70x' compare equal.
    text.replace(QChar(0x0445), QLatin1Char('x')).replace(QChar(0x0425), QLatin1Char('x'));
    return text.toCaseFolded();
}
} // namespace

std::optional<TDeviceType> ParseType(const QString& text)
{
    bool isNumber = false;
    // A number is taken as the type's index and never tried as a name.
    const int index = text.toInt(&isNumber);
    if (isNumber) return TypeAtIndex(index);
    for (const TDeviceType type : AllDeviceTypes)
        if (TypedTypeName(text) == TypedTypeName(TypeText(type))) return type;
    return std::nullopt;
}

std::optional<ChipKind> ParseChip(const QString& text) { return ChipKindByName(text); }

QString InputLayoutName(InputLayout layout)
{
    switch (layout) {
    case InputLayout::DataFile: return QStringLiteral("data file");
    case InputLayout::OlderDataFile: return QStringLiteral("older data file");
    case InputLayout::Extended: return QStringLiteral("extended file");
    }
    return {};
}

std::optional<InputLayout> LoadInputFile(const QString& path, IntercomStore& store, QString* error)
{
    const InputBytes input = ReadInputFile(path, ExtendedFileSize);
    if (!input.ok()) {
        *error = input.result.message(CliLanguage);
        return std::nullopt;
    }
    const QByteArray* bytes = &input.bytes;
    // Only a file of exactly the extended size, and not reported as longer, is copied raw over the
    // whole store; any other size goes to the data file loader.
    if (bytes->size() == ExtendedFileSize && !input.longer) {
        std::memcpy(&store, bytes->constData(), sizeof store);
        return InputLayout::Extended;
    }
    switch (LoadDataFileBytes(store.Record, *bytes)) {
    case LoadResult::Loaded: return InputLayout::DataFile;
    case LoadResult::LoadedLegacy: return InputLayout::OlderDataFile;
    // Too short and cannot-open both end in the too-short message below, which names the legacy
    // size as the least accepted.
    case LoadResult::TooShort:
    case LoadResult::CannotOpen: break;
    }
    *error = QStringLiteral("%1: too short for a data file (%2 bytes, at least %3 needed)")
                 .arg(path)
                 .arg(bytes->size())
                 .arg(LegacyDataFileSize);
    return std::nullopt;
}


std::unique_ptr<IntercomStore> StartUpStore()
{
    auto store = std::make_unique<IntercomStore>();
    ResetRecord(*store);
    return store;
}

std::optional<int> CheckInvocation(const CommandLine& line, int positionals, const QString& usage, bool needsOut)
{
    // Checks run in order: parse fault, positional count, then -o; the first failure is printed
    // with the usage line and returned as status 1, and nothing returned means the invocation is
    // good.
    if (!line.ok()) return Fail(ExitBadArguments, line.error() + QStringLiteral("\nusage: kavro-cli ") + usage);
    if (line.positional().size() != positionals)
        return Fail(ExitBadArguments, QStringLiteral("usage: kavro-cli ") + usage);
    if (needsOut && line.value(OutOption).isEmpty())
        return Fail(ExitBadArguments, QStringLiteral("an output file is needed (-o OUT)\nusage: kavro-cli ") + usage);
    return std::nullopt;
}

std::optional<TDeviceType> TypeArgument(const QString& text, int* status)
{
    const auto type = ParseType(text);
    if (!type)
        *status =
            Fail(ExitBadArguments, QStringLiteral("unknown controller type '%1' (see kavro-cli types)").arg(text));
    return type;
}

int WriteOutput(const FileResult& written)
{
    return written.ok() ? ExitDone : Fail(ExitInputRefused, written.message(CliLanguage));
}

int WriteOutputFile(const QString& out, const QByteArray& bytes, FileAccess access)
{
    // '-' means standard output, written directly and flushed; any other name goes through
    // WriteFileSafely.
    if (out != QLatin1String("-")) return WriteOutput(WriteFileSafely(out, bytes, access));
    QFile standardOutput;
    if (!standardOutput.open(stdout, QIODevice::WriteOnly) || standardOutput.write(bytes) != bytes.size() ||
        !standardOutput.flush())
        return Fail(ExitInputRefused, QStringLiteral("cannot write to standard output"));
    return ExitDone;
}

QString PrintableText(const QString& text)
{
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        // A backslash is doubled so it cannot be confused with an escape; newline, tab and return
        // get their letter escapes, and other control characters become \xNN in hex, e.g. a bell
        // becomes \x07.
        if (c == QLatin1Char('\\'))
            printable += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            printable += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            printable += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            printable += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            printable += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            printable += c;
    }
    return printable;
}

int WriteStore(const QString& path, const IntercomStore& store, bool withExtension)
{
    return WriteOutput(SaveStoreFile(store, withExtension, path));
}

std::optional<OpenedDocument> OpenAsDataFile(const CommandLine& line, const QString& path, IntercomStore& store,
                                             int* status)
{
    std::optional<TDeviceType> type;
    // A --from type overrides the file's own type name; an unknown --from fails before the file is
    // read.
    if (line.has(FromOption) && !(type = TypeArgument(line.value(FromOption), status))) return std::nullopt;
    QString error;
    const auto layout = LoadInputFile(path, store, &error);
    if (!layout) {
        *status = Fail(ExitInputRefused, error);
        return std::nullopt;
    }
    if (!type) {
        const std::optional<TDeviceType> named = FindTypeByName(store.Record);
        if (!named) {
            *status = Fail(ExitInputRefused,
                           QStringLiteral("%1: its type name '%2' names no controller type; give --from TYPE")
                               .arg(path, TypeNameText(store.Record)));
            return std::nullopt;
        }
        type = named;
    }
    // The chosen type's name is written into the record, so a --from type replaces the name the
    // file carried.
    StoreTypeName(store.Record, *type);
    return OpenedDocument{*layout, *type};
}
