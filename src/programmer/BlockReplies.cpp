/*
 * Turns a failed block reply into a bilingual message and keeps the order of one transfer's block
 * requests. Exchange sends each request, waits for a reply of the expected length and remembers
 * that block. Bytes found on the line at the next send, or by Finish after the last block, are
 * charged to the remembered block. Fail shows every fault as one error message.
 */
#include "programmer/BlockReplies.h"

#include "model/Prompts.h"
#include "programmer/LinkTexts.h"

namespace {
constexpr Bilingual ReadBlock{"Блок %1 (адрес 0x%2): ", "Block %1 (address 0x%2): "};
constexpr Bilingual WritePage{"Страница %1 (адрес 0x%2): ", "Page %1 (address 0x%2): "};
constexpr Bilingual NoReplyInTime{"ответа нет в течение 1,1 с.", "no reply within 1.1 s."};
constexpr Bilingual BrokenOff{"ответ оборвался после %1 из %2 байт.", "the reply broke off after %1 of %2 bytes."};
constexpr Bilingual TooLong{"после ответа длиной %1 байт пришли лишние байты.",
                            "extra bytes came after the %1-byte reply."};
constexpr Bilingual Disconnected{"программатор отключился.", "the programmer was disconnected."};
} // namespace

QString BlockReplyFault(BlockReply reply, BlockPlace place, std::uint32_t received, std::uint32_t expected,
                        Language language)
{
    const Bilingual& where = place.direction == TransferDirection::Read ? ReadBlock : WritePage;
    // The address is printed as upper-case hex padded to four digits: block 5 of 128 bytes starts
    // at 640 and shows as 0x0280.
    const QString prefix = where.in(language)
                               .arg(place.number)
                               .arg(QString::number(place.address, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    switch (reply) {
    case BlockReply::Short: return prefix + BrokenOff.in(language).arg(received).arg(expected);
    case BlockReply::Long: return prefix + TooLong.in(language).arg(expected);
    case BlockReply::Lost: return prefix + Disconnected.in(language);
    case BlockReply::Missing:
    // Missing, and Whole if a caller passes it, fall through to the no-reply text after the
    // switch.
    case BlockReply::Whole: break;
    }
    return prefix + NoReplyInTime.in(language);
}

bool BlockExchange::Exchange(const Packet& request, std::uint32_t expected, BlockPlace place)
{
    // Bytes waiting before the first request were left by an earlier exchange, not by a block.
    // Later requests go out only on a quiet line, so nothing more is written after a fault.
    if (!previous_) {
        link_.SendPacket(request);
    } else if (const QByteArray stray = link_.SendPacketOnQuietLine(request); !stray.isEmpty()) {
        // Stray bytes fail the previous block, with its length as the expected count and the stray
        // bytes added on top: a 128-byte reply followed by 3 bytes reports 131 of 128.
        return Fail(BlockReply::Long, *previous_, previousLength_ + stray.size(), previousLength_);
    }
    const BlockReply reply = link_.ReadBlockReply(expected);
    if (reply != BlockReply::Whole)
        return Fail(reply, place, static_cast<std::uint32_t>(link_.LastReply().bytes.size()), expected);
    previous_ = place;
    previousLength_ = expected;
    return true;
}

bool BlockExchange::Finish()
{
    if (!previous_ || link_.QuietAfterLastReply()) return true;
    // Finish only learns that the line was not quiet, not how many bytes came, so it reports one
    // byte over the previous length.
    return Fail(BlockReply::Long, *previous_, previousLength_ + 1, previousLength_);
}

bool BlockExchange::Fail(BlockReply reply, BlockPlace place, std::uint32_t received, std::uint32_t expected)
{
    const Bilingual& failed =
        place.direction == TransferDirection::Read ? LinkTexts::ReadConnectionLost : LinkTexts::WriteConnectionLost;
    link_.prompts().message(failed.in(language_) + QStringLiteral("\n") +
                                BlockReplyFault(reply, place, received, expected, language_),
                            LinkTexts::ErrorLoud.in(language_), PromptButtons::Ok, PromptIcon::Error);
    return false;
}
