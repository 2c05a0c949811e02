#pragma once
// The replies of a whole-chip transfer, one per block request: each is taken whole or the
// transfer stops with a message that says which block failed and how.

#include "model/Language.h"
#include "programmer/ProgrammerLink.h"

#include <cstdint>
#include <optional>

enum class TransferDirection { Read, Write };

// Where a block request points: the block of a read or the page of a write, and the chip
// address of its first byte.
struct BlockPlace {
    TransferDirection direction;
    int number;
    int address;
};

// "Block 5 (address 0x0280): the reply broke off after 64 of 128 bytes." in the given language.
QString BlockReplyFault(BlockReply reply, BlockPlace place, std::uint32_t received, std::uint32_t expected,
                        Language language);

// The block requests of one transfer and their replies, in order. A reply is taken the moment it
// is whole, so no block waits for bytes that should not come: bytes that followed a reply are
// found when the next request clears the port, or once after the last block, and fail the block
// whose reply they followed. Every failure has been shown as the transfer's connection message
// with the fault on a second line.
class BlockExchange {
public:
    BlockExchange(ProgrammerLink& link, Language language) : link_(link), language_(language) {}

    // Sends `request` for `place` and takes its reply of `expected` bytes; false when the
    // previous reply was followed by stray bytes or this one did not come whole.
    bool Exchange(const Packet& request, std::uint32_t expected, BlockPlace place);
    // After the last block: false when bytes followed its reply.
    bool Finish();

private:
    bool Fail(BlockReply reply, BlockPlace place, std::uint32_t received, std::uint32_t expected);

    ProgrammerLink& link_;
    Language language_;
    // The block whose whole reply came last, and its length.
    std::optional<BlockPlace> previous_;
    std::uint32_t previousLength_ = 0;
};
