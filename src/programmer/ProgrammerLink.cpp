/*
 * Wraps a SerialPort for talking to the programmer. It opens the port with up to two attempts and
 * then applies the line settings. It sends encoded packets after clearing errors and purging
 * input, and it collects replies. ArmReply, Tick and ReadWholeReply share the expected length, the
 * pending and complete flags, a tick count and lastRead_, and LastReply reports them. A reply is
 * awaited either by driving Tick on the clock or by reading directly until a deadline. PollTick
 * lets an outside timer drive Tick only when no wait or transfer is doing so. A hang-up that Tick
 * finds closes the port and calls OnProgrammerLost.
 */
#include "programmer/ProgrammerLink.h"

#include "model/Prompts.h"
#include "programmer/Clock.h"
#include "programmer/LinkTexts.h"
#include "programmer/SerialPort.h"

#include <algorithm>
#include <utility>

ProgrammerLink::ProgrammerLink(SerialPort& port, Prompts& prompts, Clock& clock)
        : port_(port), prompts_(prompts), clock_(clock)
{
}

// Returns false without any message when no port has been chosen. Otherwise it makes up to two
// open attempts and shows one message for whichever failure ends the try.
bool ProgrammerLink::OpenProgrammerPort(Language language, PortReport report)
{
    using namespace LinkTexts;
    if (!ProgrammerPresent) return false;
    const bool everyAttempt = report == PortReport::EveryAttempt;
    PortOpenResult result = PortOpenResult::Failed;
    for (int attempt = 0; attempt < 2 && result != PortOpenResult::Opened; ++attempt) {
        result = port_.open(ProgrammerPortPath);
        if (result != PortOpenResult::Opened && everyAttempt)
            prompts_.message(port_.errorText(), QStringLiteral("GetLastError"), PromptButtons::Ok,
                             PromptIcon::Information);
    }
    // Only the last attempt's result decides the message.
    if (result == PortOpenResult::PermissionDenied) {
        prompts_.message(NoPermission.in(language).arg(ProgrammerPortPath), Error.in(language), PromptButtons::Ok,
                         PromptIcon::Error);
        return false;
    }
    if (result != PortOpenResult::Opened) {
        // With OutcomeOnly, the port's error text follows on a new line, because no earlier
        // per-attempt message showed it.
        const QString busy = PortBusy.in(language) + ProgrammerPortPath + QStringLiteral(").");
        prompts_.message(everyAttempt ? busy : busy + QStringLiteral("\n") + port_.errorText(), Info.in(language),
                         PromptButtons::Ok, PromptIcon::Information);
        return false;
    }
    const LineSetupResult setup = port_.configure();
    if (setup == LineSetupResult::Applied) return true;
    const Bilingual& text = setup == LineSetupResult::CannotRead    ? CannotReadSettings
                            : setup == LineSetupResult::CannotApply ? CannotApplySettings
                                                                    : CannotSetTimeouts;
    // The port is closed before the message, so a failed line setup never leaves it open.
    ClosePort();
    prompts_.message(everyAttempt ? text.in(language) : text.in(language) + QStringLiteral("\n") + ProgrammerPortPath,
                     QString(), PromptButtons::Ok, PromptIcon::Error);
    return false;
}

void ProgrammerLink::ClosePort() { port_.close(); }

bool ProgrammerLink::EnsurePortOpen(Language language)
{
    // An open port is reused. Otherwise the full open, with its messages, is tried.
    return (ProgrammerPresent && port_.isOpen()) || OpenProgrammerPort(language);
}

void ProgrammerLink::SendPacket(const Packet& packet)
{
    port_.clearErrors();
    // Purging drops waiting input, so the reply read afterwards starts after this packet.
    port_.purge();
    WritePacket(packet);
}

QByteArray ProgrammerLink::SendPacketOnQuietLine(const Packet& packet)
{
    port_.clearErrors();
    QByteArray stray = port_.purge();
    // The packet is written only when the line was quiet. The caller gets the stray bytes, and an
    // empty result means the packet went out.
    if (stray.isEmpty()) WritePacket(packet);
    return stray;
}

void ProgrammerLink::WritePacket(const Packet& packet)
{
    const QByteArray bytes = EncodePacket(packet);
    // Encoded packets longer than PacketBufferSize are cut to that size.
    port_.write(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), PacketBufferSize)));
}

// Resets the per-reply state but keeps lastRead_. Each read replaces lastRead_ anyway.
void ProgrammerLink::ArmReply(std::uint32_t expected)
{
    expectedReplyLength_ = expected;
    replyPending_ = true;
    replyComplete_ = false;
    replyTicks_ = 0;
}

ReplyOutcome ProgrammerLink::AwaitReply(const Packet& request, std::uint32_t expected)
{
    ArmReply(expected);
    SendPacket(request);
    // Direct reads until ReplyTimeoutMs has passed. Otherwise it idles PollPeriodMs per Tick until
    // the reply is whole, or until Tick clears the pending flag on tick timeout or hang-up.
    if (replyWait_ == ReplyWait::Direct) {
        ReadWholeReply();
        return LastReply();
    }
    // While this is set, PollTick does not run Tick a second time.
    drivingTicks_ = true;
    while (!replyComplete_ && replyPending_) {
        clock_.idleMs(PollPeriodMs);
        Tick();
    }
    drivingTicks_ = false;
    return LastReply();
}

void ProgrammerLink::ReadWholeReply()
{
    const qint64 deadline = clock_.nowMs() + ReplyTimeoutMs;
    do {
        // Each read gets the time left, and it replaces lastRead_ rather than adding to it. The
        // reply counts as whole only when a single read returns all the expected bytes.
        ReadReply(expectedReplyLength_, static_cast<int>(deadline - clock_.nowMs()));
        replyComplete_ = lastRead_.size() == expectedReplyLength_;
    } while (!replyComplete_ && !LineGone() && clock_.nowMs() < deadline);
    replyPending_ = false;
}

// Whole means the full length arrived, Short means fewer bytes on a live line, Lost means the line
// hung up or closed, and Missing means nothing came by the deadline. The first read that returns
// anything ends the wait.
BlockReply ProgrammerLink::ReadBlockReply(std::uint32_t expected)
{
    ArmReply(expected);
    lastRead_.clear();
    const qint64 deadline = clock_.nowMs() + ReplyTimeoutMs;
    BlockReply outcome = BlockReply::Missing;
    while (clock_.nowMs() < deadline) {
        if (LineGone()) {
            outcome = BlockReply::Lost;
            break;
        }
        ReadReply(expected, static_cast<int>(deadline - clock_.nowMs()));
        if (lastRead_.size() == expected) {
            outcome = BlockReply::Whole;
            break;
        }
        if (!lastRead_.isEmpty()) {
            outcome = port_.hungUp() ? BlockReply::Lost : BlockReply::Short;
            break;
        }
    }
    if (outcome == BlockReply::Missing && LineGone()) outcome = BlockReply::Lost;
    replyPending_ = false;
    replyComplete_ = outcome == BlockReply::Whole;
    return outcome;
}

// The line counts as quiet when no byte arrives within ReadGapMs.
bool ProgrammerLink::QuietAfterLastReply() { return port_.read(1, ReadGapMs).isEmpty(); }

void ProgrammerLink::EnterReaderMode(ReaderModes reader)
{
    // Frames of ReaderFrameLength are then read by each Tick and passed to OnReaderFrame instead
    // of completing a reply.
    ArmReply(ReaderFrameLength);
    readerMode_ = reader;
}

void ProgrammerLink::LeaveReaderMode() { readerMode_ = ReaderModes::Replies; }

ReplyOutcome ProgrammerLink::LastReply() const { return {replyPending_, replyComplete_, lastRead_}; }

void ProgrammerLink::PollTick()
{
    if (!drivingTicks_ && !transferRunning_) Tick();
}

void ProgrammerLink::Tick()
{
    // A wait is given up after ReplyTimeoutTicks ticks.
    if (replyPending_ && ++replyTicks_ > ReplyTimeoutTicks) replyPending_ = false;
    if (port_.hasInput())
        ReadReply(expectedReplyLength_, ReadTimeoutMs(static_cast<int>(expectedReplyLength_)));
    else
        lastRead_.clear();
    if (port_.hungUp()) {
        LoseProgrammer();
        return;
    }
    if (readerMode_ == ReaderModes::Replies) {
        if (lastRead_.size() == expectedReplyLength_) {
            replyPending_ = false;
            replyComplete_ = true;
        }
    } else if (!lastRead_.isEmpty()) {
        // Input left over after the frame is dropped before the frame is handed on.
        port_.purge();
        if (OnReaderFrame) OnReaderFrame(lastRead_, readerMode_);
    }
}

bool ProgrammerLink::LineGone() const { return port_.hungUp() || !port_.isOpen(); }

void ProgrammerLink::LoseProgrammer()
{
    ClosePort();
    replyPending_ = false;
    // The mode is back to Replies before the callback runs, and the callback is told which reader,
    // if any, was running.
    const ReaderModes running = std::exchange(readerMode_, ReaderModes::Replies);
    if (OnProgrammerLost) OnProgrammerLost(running);
}

void ProgrammerLink::ReadReply(std::uint32_t count, int limitMs)
{
    lastRead_ = port_.read(static_cast<int>(std::min<std::uint32_t>(count, PacketBufferSize)), limitMs);
}

void ProgrammerLink::ShowAdapterSilent(Language language)
{
    prompts_.message(LinkTexts::AdapterSilent.in(language), LinkTexts::ErrorLoud.in(language), PromptButtons::Ok,
                     PromptIcon::Error);
}

bool ProgrammerLink::CheckAdapter(Language language)
{
    if (!ProgrammerPresent) return false;
    // A one-byte reply equal to IdleReply means the adapter is there. Anything else closes the
    // port and shows the adapter-silent message.
    const QByteArray reply = AwaitReply({pcIdle, 0, true, {}}, 1).bytes;
    if (!reply.isEmpty() && static_cast<std::uint8_t>(reply[0]) == IdleReply) return true;
    ClosePort();
    ShowAdapterSilent(language);
    return false;
}

bool ProgrammerLink::QueryAdapterVersion(Language language)
{
    const QByteArray reply = AwaitReply({pcVersion, 0, true, {}}, 1).bytes;
    if (reply.isEmpty()) {
        ClosePort();
        ShowAdapterSilent(language);
        return false;
    }
    // A reply of the wrong version returns false with the port still open, and the caller closes
    // it.
    return static_cast<std::uint8_t>(reply[0]) == CompatibleFirmware;
}
