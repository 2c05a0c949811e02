/*
 * Compares two archived chip images, or one archived image and the open document, and returns rows
 * of differences. When both images share a chip and a controller type, and that type has a layout
 * on the chip, each image is decoded over a freshly reset record. The two records are then
 * compared in page terms, and each row carries its difference item. Otherwise, or when a decoder
 * rejects an image, the result is a byte-by-byte list of at most BytesListed rows plus one count
 * row. A comparison with the document decodes the image over a copy of the document, so only what
 * the chip holds can differ.
 */
#include "app/ArchiveComparison.h"

#include "archive/EntryType.h"
#include "codecs/CodecTables.h"
#include "programmer/Chips.h"

#include <memory>

namespace {

// A byte list this long says enough; the rest is counted.
constexpr int BytesListed = 500;

constexpr Bilingual NoTypeOnChip{
    "Запись %1 не сравнивается с документом: тип «%2» не хранит данные на микросхеме %3.",
    "Entry %1 cannot be compared with the document: the type \"%2\" keeps no data on a %3."};
constexpr Bilingual Rejected{"Данные записи %1 повреждены и не сравниваются.",
                             "The data of entry %1 are damaged and not compared."};
constexpr Bilingual MoreBytes{"... и ещё %1 байт", "... and %1 more bytes"};

// The layout an archived image reads in as `type`; nullptr when that type keeps nothing on its chip.
const Layout* LayoutOf(const ArchiveEntry& entry, std::optional<TDeviceType> type)
{
    // An unknown chip name or a missing type both give no layout, and the caller then falls back
    // to bytes or reports.
    const std::optional<ChipKind> kind = ChipKindByName(entry.chip);
    if (!kind || !type.has_value()) return nullptr;
    const std::optional<ReadDecoding> decoding = ReadDecodingFor(*kind, type);
    return decoding ? decoding->layout : nullptr;
}

// The entry overload is false when the chip name is unknown, not only when the chip kind lacks the
// variant.
bool HoldsSmallIButtonVariant(const ArchiveEntry& entry)
{
    const std::optional<ChipKind> kind = ChipKindByName(entry.chip);
    return kind && HoldsSmallIButtonVariant(*kind);
}


Comparison ByteByByte(const QByteArray& before, const QByteArray& after, Language language)
{
    Comparison comparison;
    const ImageDifference difference = CompareImages(before, after);
    // For example, 730 differing bytes give 500 rows and one row "... and 230 more bytes", while
    // 12 give 12 rows and no count row. None of these rows has a difference item, so none selects
    // a cell on the page.
    const int listed = std::min(BytesListed, difference.count());
    for (int index = 0; index < listed; ++index)
        comparison.rows.append({ByteDifferenceText(difference.bytes[std::size_t(index)]), std::nullopt});
    if (difference.count() > listed)
        comparison.rows.append({MoreBytes.in(language).arg(difference.count() - listed), std::nullopt});
    return comparison;
}

// The image decoded over `base`; nothing when the decoder rejected it.
std::unique_ptr<IntercomStore> Decoded(const ArchivedImage& archived, const Layout& layout, const IntercomStore& base,
                                       Prompts& prompts, Language language)
{
    // The decoder writes into a copy, so `base` stays untouched and one blank can serve both
    // images.
    auto store = std::make_unique<IntercomStore>(base);
    if (layout.decode(AsImage(archived.image), *store, {prompts, language}) == DecodeOutcome::Rejected) return nullptr;
    return store;
}

} // namespace

Comparison CompareArchived(const ArchivedImage& before, const ArchivedImage& after, Prompts& prompts, Language language)
{
    const std::optional<TDeviceType> type = TypeOfEntry(before.entry);
    const Layout* layout = LayoutOf(before.entry, type);
    // Chip names compare case-insensitively. Both entries must also read as one type, since the
    // layout comes from the first entry alone.
    const bool oneKind =
        before.entry.chip.compare(after.entry.chip, Qt::CaseInsensitive) == 0 && TypeOfEntry(after.entry) == type;
    if (!layout || !oneKind) return ByteByByte(before.image, after.image, language);
    // Both images decode over the same reset record, so what neither chip holds is equal on both
    // sides.
    auto blank = std::make_unique<IntercomStore>();
    ResetRecord(*blank);
    const auto beforeRecord = Decoded(before, *layout, *blank, prompts, language);
    const auto afterRecord = Decoded(after, *layout, *blank, prompts, language);
    // Damaged data compares only as bytes.
    if (!beforeRecord || !afterRecord) return ByteByByte(before.image, after.image, language);
    return CompareInPageTerms(*beforeRecord, *afterRecord, *type, HoldsSmallIButtonVariant(before.entry), language);
}

Comparison CompareWithDocument(const ArchivedImage& archived, const IntercomStore& document,
                               std::optional<TDeviceType> type, Prompts& prompts, Language language)
{
    const Layout* layout = LayoutOf(archived.entry, type);
    // The result has no rows and only a message; `type` may also be empty here, since LayoutOf
    // gives no layout without one.
    if (!layout) return {{}, NoTypeOnChip.in(language).arg(archived.entry.id).arg(TypeText(type), archived.entry.chip)};
    // Decoded over a copy of the document, what the chip does not hold is never a difference.
    const auto onChip = Decoded(archived, *layout, document, prompts, language);
    if (!onChip) return {{}, Rejected.in(language).arg(archived.entry.id)};
    // `type` has a value here, because LayoutOf returns nullptr without one.
    return CompareInPageTerms(*onChip, document, *type, HoldsSmallIButtonVariant(archived.entry), language);
}

Comparison CompareInPageTerms(const IntercomStore& before, const IntercomStore& after, TDeviceType type, bool ds1995,
                              Language language)
{
    Comparison comparison;
    // The text is built from the item before the item moves into the row; a braced list is
    // evaluated left to right.
    for (DifferenceItem& item : CompareRecords(before, after, type, ds1995))
        comparison.rows.append({DifferenceText(item, language), std::move(item)});
    return comparison;
}
