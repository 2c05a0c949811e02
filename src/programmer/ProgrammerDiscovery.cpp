/*
 * Finds the programmer on the system's serial ports and follows it being plugged in and out.
 * ChooseProgrammerPort picks a port from the PortList, UsePort records it in the ProgrammerLink,
 * and the link opens it and asks the firmware version. The window title and the programmer-mode
 * button change through DiscoveryDisplay. Device notices share ArrivalCount and
 * ArrivedInterfaceName: an interface arrival sets them, and the next configuration change reads
 * them to decide whether to search again.
 */
#include "programmer/ProgrammerDiscovery.h"

#include "model/Prompts.h"
#include "programmer/Clock.h"
#include "programmer/DeviceNotices.h"
#include "programmer/LinkTexts.h"
#include "programmer/PortList.h"
#include "programmer/ProgrammerLink.h"

#include <utility>

QString ConnectedTitle() { return QStringLiteral("Программа  \"KAVRO_PX\" - программатор подключен"); }
QString NotConnectedTitle() { return QStringLiteral("Программа  \"KAVRO_PX\" - программатор не подключен"); }

namespace {
const QString InterfaceArrived = QStringLiteral("Вставлен новый интерфейс");
const QString InterfaceRemoved = QStringLiteral("Извлечен интерфейс");
const QString PortNotice = QStringLiteral("Вставлен новый port");
const QString ConfigurationChangedText = QStringLiteral("конфигурация изменена");
const QString IdentityMark = QStringLiteral("04D8&PID");
const QString ProgrammerIdentity = QStringLiteral("04D8&PID_E91A");
} // namespace

ProgrammerDiscovery::ProgrammerDiscovery(ProgrammerLink& link, PortList& ports, DiscoveryDisplay& display)
        : link_(link), ports_(ports), display_(display)
{
}

// The connected title is set before the port is opened, and it stays set if the open or the
// version query then fails.
bool ProgrammerDiscovery::FindProgrammer(Language language, PortAfterwards afterwards)
{
    using namespace LinkTexts;
    Prompts& prompts = link_.prompts();
    const auto list = ports_.ports();
    // A list that cannot be had at all shows only an information message and leaves the title as
    // it is.
    if (!list) {
        prompts.message(NoPortList.in(language), Info.in(language), PromptButtons::Ok, PromptIcon::Information);
        return false;
    }
    const PortEntry* port = ChooseProgrammerPort(*list);
    if (!port) {
        prompts.message(NoProgrammer.in(language), Error.in(language), PromptButtons::Ok, PromptIcon::Error);
        display_.setTitle(NotConnectedTitle());
        return false;
    }
    UsePort(*port);
    display_.setTitle(ConnectedTitle());
    if (!link_.OpenProgrammerPort(language)) return false;
    return AskFirmwareVersion(language, afterwards);
}

bool ProgrammerDiscovery::FindProgrammerAtStartUp(Language language)
{
    const auto list = ports_.ports();
    // A list that cannot be had is treated like a list with no USB serial port: no message, and
    // the not-connected title.
    const PortEntry* port = list ? ChooseProgrammerPort(*list) : nullptr;
    if (port) {
        // The port stays the programmer's, so the next programmer command tries it again.
        UsePort(*port);
        // OutcomeOnly makes the link report a failed open once, with the port's error text or path
        // added, rather than once per attempt.
        if (link_.OpenProgrammerPort(language, PortReport::OutcomeOnly)) {
            display_.setTitle(ConnectedTitle());
            // The window is not shown yet and its poll timer not running, so nothing else reads
            // the port: the version reply is taken the moment it is whole instead of at the next
            // poll tick, which keeps a poll period off the time to the window.
            const ReplyWait pollWait = link_.replyWait();
            link_.setReplyWait(ReplyWait::Direct);
            const bool compatible = AskFirmwareVersion(language);
            // The previous wait mode comes back whatever the query returned, so later commands
            // wait through poll ticks again.
            link_.setReplyWait(pollWait);
            return compatible;
        }
    }
    display_.setTitle(NotConnectedTitle());
    return false;
}

// OpenProgrammerPort refuses to open while ProgrammerPresent is false, so this is what lets the
// chosen path be opened.
void ProgrammerDiscovery::UsePort(const PortEntry& port)
{
    link_.ProgrammerPortPath = port.devicePath;
    link_.ProgrammerPresent = true;
}

bool ProgrammerDiscovery::AskFirmwareVersion(Language language, PortAfterwards afterwards)
{
    using namespace LinkTexts;
    Prompts& prompts = link_.prompts();
    if (link_.QueryAdapterVersion(language)) {
        if (afterwards == PortAfterwards::Closed) link_.ClosePort();
        return true;
    }
    // The port is closed on every failure. QueryAdapterVersion has already closed it and shown its
    // own message when the reply was empty, so the firmware message below is shown only for a
    // reply of the wrong version.
    link_.ClosePort();
    // A programmer that did not answer has been said as such; only one that answered has the
    // wrong firmware.
    if (!link_.LastReply().bytes.isEmpty())
        prompts.message(IncompatibleFirmware.in(language), Error.in(language), PromptButtons::Ok, PromptIcon::Error);
    return false;
}

// Every notice sets StatusText and shows it at the end, except Other, which shows the previous
// text again. Port notices only change the text.
void ProgrammerDiscovery::OnDeviceChange(const DeviceNotice& notice, Language language)
{
    const bool portLike = notice.kind == DeviceKind::Port;
    switch (notice.event) {
    case DeviceEvent::Arrival:
        if (notice.kind == DeviceKind::Interface) {
            StatusText = InterfaceArrived;
            ++ArrivalCount;
            ArrivedInterfaceName = notice.deviceName;
        } else if (portLike) {
            StatusText = PortNotice;
        }
        break;
    case DeviceEvent::RemovalComplete:
        if (notice.kind == DeviceKind::Interface) {
            StatusText = InterfaceRemoved;
            link_.ProgrammerPresent = false;
            ArrivalCount = 0;
        } else if (portLike) {
            StatusText = PortNotice;
        }
        break;
    case DeviceEvent::ConfigurationChanged: {
        StatusText = ConfigurationChangedText;
        // For example, "USB\VID_04D8&PID_E91A\X" has the mark at index 8, and the 13 characters
        // taken from there equal ProgrammerIdentity. A name without the mark gives an empty
        // identity, which never matches.
        const qsizetype at = ArrivedInterfaceName.indexOf(IdentityMark);
        const QString identity = at < 0 ? QString() : ArrivedInterfaceName.mid(at, ProgrammerIdentity.size());
        if (identity == ProgrammerIdentity && ArrivalCount != 0) {
            display_.setTitle(ConnectedTitle());
            // The search waits SettleAfterPlugInMs (1000 ms) on the link's clock, and its result
            // decides the programmer-mode button.
            link_.clock().sleepMs(SettleAfterPlugInMs);
            display_.enableProgrammerMode(FindProgrammer(language));
            // ProgrammerPresent is set whatever FindProgrammer returned.
            link_.ProgrammerPresent = true;
        } else {
            display_.setTitle(NotConnectedTitle());
            link_.ProgrammerPresent = false;
        }
        // The count is reset after every configuration change, so the next change needs a new
        // interface arrival before it searches again.
        ArrivalCount = 0;
        break;
    }
    case DeviceEvent::Other: break;
    }
    display_.showStatus(StatusText);
}

void ProgrammerDiscovery::OnProgrammerLost(ReaderModes readerMode, Language language)
{
    display_.setTitle(NotConnectedTitle());
    display_.enableProgrammerMode(false);           // programmer mode needs the port; a plug-in enables it again
    // In Replies mode no key reader was running.
    if (readerMode == ReaderModes::Replies) return; // the command that used the port reports it
    link_.prompts().message(LinkTexts::ReaderLost.in(language).arg(link_.ProgrammerPortPath),
                            LinkTexts::ErrorLoud.in(language), PromptButtons::Ok, PromptIcon::Error);
}
