/*
 * Reads a chip back through the same block loop as a read, closes the port and the progress
 * itself, and compares the chip with what was written. VerifyMismatchText and ShowVerifyMismatch
 * turn the count of differing bytes and the first differing address into an error message.
 */
#include "programmer/ChipVerify.h"

#include "model/Prompts.h"
#include "programmer/Chips.h"
#include "programmer/ChipTransfer.h"
#include "programmer/LinkTexts.h"
#include "programmer/ProgrammerLink.h"
#include "programmer/TransferProgress.h"

namespace {
constexpr Bilingual Mismatch{
    "Ошибка проверки: содержимое микросхемы отличается от данных (отличающихся байт: %1, первый адрес 0x%2)",
    "Verification failed: the chip differs from the data (differing bytes: %1, first address 0x%2)"};
} // namespace

VerifyResult VerifyChipAgainstImage(ProgrammerLink& link, const ProgrammerChip& chip, QByteArray sent,
                                    TransferProgress& progress, Language language)
{
    VerifyResult result;
    // When the port cannot be opened, the default result comes back: not read back and not
    // stopped.
    if (!link.EnsurePortOpen(language)) return result;
    progress.open();
    TransferResult read = TransferResult::Failed;
    std::optional<QByteArray> chipBytes = ReadChipBlocks(link, chip.read, progress, language, read);
    link.ClosePort();
    progress.close();
    result.stopped = read == TransferResult::Stopped;
    if (!chipBytes) return result;
    result.readBack = true;
    result.chip = std::move(*chipBytes);
    const int size = ChipSize(chip);
    sent.truncate(size);
    // The sent bytes are cut or padded to the chip size: 1000 bytes for a 2048-byte chip gain 1048
    // bytes of 0xFF.
    sent.append(size - sent.size(), '\xFF');
    for (int address = 0; address < size; ++address) {
        if (sent[address] == result.chip[address]) continue;
        // The post-increment records the address only while the count is still zero.
        if (result.differingBytes++ == 0) result.firstDifference = address;
    }
    return result;
}

QString VerifyMismatchText(const VerifyResult& result, Language language)
{
    return Mismatch.in(language)
        .arg(result.differingBytes)
        .arg(QString::number(result.firstDifference, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

void ShowVerifyMismatch(Prompts& prompts, const VerifyResult& result, Language language)
{
    prompts.message(VerifyMismatchText(result, language), LinkTexts::Error.in(language), PromptButtons::Ok,
                    PromptIcon::Error);
}
