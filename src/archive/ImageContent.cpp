/*
 * Turns a chip image into record content. The chip name and type text are resolved first, then the
 * type's read decoding for that chip supplies a layout. The layout fills a freshly reset store,
 * which ContentOf turns into keys and codes. Any decoder question goes to NoOneAsked, so decoding
 * never waits on a person, and IsBlankImage separately spots erased memory.
 */
#include "archive/ImageContent.h"

#include "archive/EntryType.h"
#include "codecs/CodecTables.h"
#include "model/Prompts.h"
#include "programmer/Chips.h"

#include <algorithm>
#include <memory>

namespace {

// A decoder's question (damaged data: use it?) answered no, as nobody is there to be asked.
class NoOneAsked : public Prompts {
public:
    PromptAnswer message(const QString&, const QString&, PromptButtons buttons, PromptIcon) override
    {
        // Each button set gets its declining answer, or Ok where Ok is the only button, so a
        // question about damaged data is answered no.
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::OkCancel: return PromptAnswer::Cancel;
        case PromptButtons::YesNo: return PromptAnswer::No;
        case PromptButtons::YesNoCancel: return PromptAnswer::Cancel;
        }
        return PromptAnswer::Cancel;
    }
    std::optional<FileDialogChoice> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogChoice> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

} // namespace

std::optional<RecordContent> ImageContent(const QByteArray& image, const QString& chip, const QString& type)
{
    const std::optional<ChipKind> kind = ChipKindByName(chip);
    const std::optional<TDeviceType> deviceType = TypeNamed(type);
    // An unknown chip name or type text ends the work here, before anything is decoded.
    if (!kind || !deviceType) return std::nullopt;
    const std::optional<ReadDecoding> decoding = ReadDecodingFor(*kind, deviceType);
    if (!decoding || !decoding->layout) return std::nullopt;
    auto store = std::make_unique<IntercomStore>();
    // Reset first, so fields the layout leaves unwritten hold ResetRecord's values.
    ResetRecord(*store);
    NoOneAsked prompts;
    // Only a Rejected outcome drops the image; any other outcome still yields content.
    if (decoding->layout->decode(AsImage(image), *store, {prompts, Language::English}) == DecodeOutcome::Rejected)
        return std::nullopt;
    return ContentOf(*store, *deviceType, HoldsSmallIButtonVariant(*kind));
}

bool IsBlankImage(const QByteArray& image)
{
    // An empty image passes the first test and so counts as blank.
    return std::all_of(image.begin(), image.end(), [](char byte) { return byte == '\xFF'; }) ||
           std::all_of(image.begin(), image.end(), [](char byte) { return byte == '\0'; });
}
