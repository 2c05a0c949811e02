/*
 * Runs whole-chip reads and writes over the programmer link, and closes the port and the progress
 * display when they end. A read opens the progress and asks for the chip, then ReadChipBlocks
 * fetches the chip block by block into a buffer filled with 0xFF. ReadChipToImage wraps that read
 * with the image file. A write asks the same way and passes the padded image to WriteChipPages,
 * which sends it chunk by chunk. Both loops hold a TransferRunning guard for their whole run and
 * send every request through one BlockExchange, so stray bytes fail the block they followed.
 */
#include "programmer/ChipTransfer.h"

#include "model/FileIO.h"
#include "model/Prompts.h"
#include "programmer/BlockReplies.h"
#include "programmer/Chips.h"
#include "programmer/Clock.h"
#include "programmer/LinkTexts.h"
#include "programmer/ProgrammerLink.h"
#include "programmer/TransferProgress.h"


namespace {

// Ends a transfer: the port and the progress display close whatever the outcome.
TransferResult Finish(ProgrammerLink& link, TransferProgress& progress, TransferResult result)
{
    link.ClosePort();
    progress.close();
    return result;
}

// For as long as a transfer reads the port itself.
class TransferRunning {
public:
    // The flag is set on construction and cleared on destruction, so every return out of a loop
    // clears it, including a stop or a failure.
    explicit TransferRunning(ProgrammerLink& link) : link_(link) { link_.SetTransferRunning(true); }
    ~TransferRunning() { link_.SetTransferRunning(false); }
    TransferRunning(const TransferRunning&) = delete;
    TransferRunning& operator=(const TransferRunning&) = delete;

private:
    ProgrammerLink& link_;
};

} // namespace

bool AskInsertChip(ProgrammerLink& link, const Bilingual& text, Language language)
{
    return link.prompts().message(text.in(language), LinkTexts::Message.in(language), PromptButtons::OkCancel,
                                  PromptIcon::Question) == PromptAnswer::Ok;
}

std::optional<QByteArray> ReadChipBlocks(ProgrammerLink& link, const ChipGeometry& geometry, TransferProgress& progress,
                                         Language language, TransferResult& result)
{
    const TransferRunning running(link);
    BlockExchange exchange(link, language);
    progress.reset(geometry.blockCount);
    QByteArray buffer(geometry.blockCount * BlockSize, '\xFF');
    // Failed is set up front, so each early empty return other than a stop reports a failure that
    // BlockExchange has already shown.
    result = TransferResult::Failed;
    for (int block = 0; block < geometry.blockCount; ++block) {
        // The stop is checked before each request, so a stop asked for during the last block is
        // not seen and the read completes.
        if (progress.stopRequested()) {
            result = TransferResult::Stopped;
            return std::nullopt;
        }
        // Each block's chip address is block × BlockSize: block 5 starts at 640.
        if (!exchange.Exchange({geometry.command, static_cast<std::uint16_t>(block), true, {}}, BlockSize,
                               {TransferDirection::Read, block, block * BlockSize}))
            return std::nullopt;
        // Exchange returns true only for a whole reply of BlockSize bytes, so the copy fills
        // exactly this block's place in the buffer.
        buffer.replace(block * BlockSize, BlockSize, link.LastReply().bytes);
        progress.advance(block + 1, qint64(block + 1) * BlockSize);
    }
    if (!exchange.Finish()) return std::nullopt;
    result = TransferResult::Completed;
    return buffer;
}

std::optional<QByteArray> ReadWholeChip(ProgrammerLink& link, const ChipGeometry& geometry, TransferProgress& progress,
                                        Language language, TransferResult& result)
{
    progress.open();
    if (!AskInsertChip(link, LinkTexts::InsertChipToRead, language)) {
        result = Finish(link, progress, TransferResult::Cancelled);
        return std::nullopt;
    }
    std::optional<QByteArray> image = ReadChipBlocks(link, geometry, progress, language, result);
    // The result set by ReadChipBlocks is kept, and the value Finish returns is ignored.
    Finish(link, progress, result);
    return image;
}

TransferResult ReadChipToImage(ProgrammerLink& link, const ChipGeometry& geometry, const QString& imagePath,
                               TransferProgress& progress, Language language, ImageFileMode mode)
{
    const auto cannotWrite = [&](const FileResult& failure) {
        link.prompts().message(LinkTexts::CannotCreateImage.in(language) + QStringLiteral("\n") +
                                   failure.message(language),
                               QString(), PromptButtons::Ok, PromptIcon::Error);
        return Finish(link, progress, TransferResult::Failed);
    };
    // Emptied first, the image file is made afresh before the prompt, so a folder it cannot be
    // made in is known before the chip is asked for; a read that does not complete removes it.
    FreshFile fresh(imagePath);
    if (mode == ImageFileMode::EmptiedFirst) {
        if (const FileResult created = fresh.create(); !created.ok()) return cannotWrite(created);
    }
    TransferResult result = TransferResult::Failed;
    const std::optional<QByteArray> image = ReadWholeChip(link, geometry, progress, language, result);
    if (!image) return result;
    const FileResult written =
        mode == ImageFileMode::EmptiedFirst ? fresh.fill(*image) : WriteFileSafely(imagePath, *image);
    if (!written.ok()) return cannotWrite(written);
    return TransferResult::Completed;
}

TransferResult WriteImageToChip(ProgrammerLink& link, const ChipGeometry& geometry, const QByteArray& image,
                                TransferProgress& progress, Language language)
{
    progress.open();
    if (!AskInsertChip(link, LinkTexts::InsertChipToWrite, language))
        return Finish(link, progress, TransferResult::Cancelled);
    return Finish(link, progress, WriteChipPages(link, geometry, image, progress, language));
}

TransferResult WriteChipPages(ProgrammerLink& link, const ChipGeometry& geometry, const QByteArray& image,
                              TransferProgress& progress, Language language)
{
    // A 2048-byte chip image and a 1500-byte image give 548 bytes of 0xFF at the end. A longer
    // image is cut at the chip size.
    QByteArray buffer = image.left(geometry.imageSize());
    // What lies beyond the end of a short image is written as an erased chip holds it.
    if (buffer.size() < geometry.imageSize()) buffer.append(geometry.imageSize() - buffer.size(), '\xFF');

    const TransferRunning running(link);
    BlockExchange exchange(link, language);
    progress.reset(geometry.blockCount);
    int offset = 0;
    int chunkInPage = 0;
    for (int page = 0; page < geometry.blockCount;) {
        const QByteArray chunk = buffer.mid(offset, geometry.chunkSize);
        const auto pageNumber = static_cast<std::uint16_t>(page);
        offset += geometry.chunkSize;
        // With chunksPerPage of 4, chunks 0 to 3 carry page 0. The fourth chunk sets
        // completesPage, so page moves to 1 and that request is flagged as the page's last.
        const bool completesPage = ++chunkInPage == geometry.chunksPerPage;
        if (completesPage) {
            chunkInPage = 0;
            ++page;
            // The progress moves before the page's last chunk is sent, with offset already past
            // that chunk.
            progress.advance(page, offset);
        }
        // Each chunk expects a 1-byte reply, and its place is the chunk's own start address,
        // offset minus one chunk.
        if (!exchange.Exchange({geometry.command, pageNumber, completesPage, chunk}, 1,
                               {TransferDirection::Write, pageNumber, offset - geometry.chunkSize}))
            return TransferResult::Failed;
        link.clock().sleepMs(PauseAfterChunkMs);
        // A stop is taken only between pages: the programmer commits a page on its last chunk.
        if (completesPage && page < geometry.blockCount && progress.stopRequested()) return TransferResult::Stopped;
    }
    return exchange.Finish() ? TransferResult::Completed : TransferResult::Failed;
}
