/*
 * Holds the descriptors for three key list pages. LMR 700 and LMR 70х-2680 each pair a list of
 * individual keys with a guard key table and a master key field. Each routes the family's
 * InputTarget to a receiver: 0 for the list, 2 for the master key, 3 for the guards, and anything
 * else for NoReceiver. All three receivers share one scope, so a key is tested against the list,
 * the guards and the master key wherever it enters. PKU630XE has only its extension key list,
 * reached through Only, and no master key.
 */
#pragma once
// The key list pages: LMR 700 (TabSheet2), LMR 70х-2680 (TabSheet8) and PKU-630XE (TabSheet10).
// Included only by model/PageFamilies.cpp, which registers the descriptors.

#include "model/families/FamilyTerms.h"

namespace families {

// A key list tests a key against its list, its guard keys and the master key; its first-free
// search stops one slot short of the list's last slot.
constexpr DuplicateScope KeyListScope(TableId list, TableId guardKeys)
{
    // For LMR 700 this gives 134 × 5 = 670 list slots and 7 guard slots. For LMR 70х-2680 it gives
    // 536 × 5 = 2680 and 28.
    return {.area = KeyArea::Slots,
            .keySlots = SlotCountOf(list),
            .headerSlots = SlotCountOf(guardKeys),
            .masterKey = true};
}
constexpr KeyReceiver KeyListReceiver(TableId list, DuplicateScope scope)
{
    // Stay keeps the cursor in place after a key, unlike the Wrap of the apartment pages.
    KeyReceiver receiver = TableReceiver(list, scope, AfterDuplicateTest, Stay, OnlyBelowLastSlot, KeySound::Beep);
    receiver.searchLast = receiver.lastSlot - 1;
    return receiver;
}

inline constexpr DuplicateScope LMR702Scope = KeyListScope(TableId::SGrid2, TableId::SGrid3);
inline constexpr KeyReceiver SGrid2Receiver = KeyListReceiver(TableId::SGrid2, LMR702Scope);
inline constexpr KeyReceiver Edit2Receiver =
    Single(ReceiverKind::MasterKey, FieldId::Edit2, LMR702Scope, AfterDuplicateTest);
inline constexpr KeyReceiver SGrid3Receiver =
    Single(ReceiverKind::HeaderRow, TableId::SGrid3, LMR702Scope, AfterDuplicateTest);

inline constexpr DuplicateScope LMR70x2680Scope = KeyListScope(TableId::SGrid11, TableId::SGrid12);
inline constexpr KeyReceiver SGrid11Receiver = KeyListReceiver(TableId::SGrid11, LMR70x2680Scope);
inline constexpr KeyReceiver Edit4Receiver =
    Single(ReceiverKind::MasterKey, FieldId::Edit4, LMR70x2680Scope, AfterDuplicateTest);
inline constexpr KeyReceiver SGrid12Receiver =
    Single(ReceiverKind::HeaderRow, TableId::SGrid12, LMR70x2680Scope, AfterDuplicateTest);

// Built with TableReceiver directly, so its searchLast keeps the value TableReceiver gives. Its
// SGrid3 scope covers the 500 × 10 = 5000 extension slots.
inline constexpr KeyReceiver StringGrid3Receiver = TableReceiver(
    TableId::StringGrid3, SlotsOf(TableId::StringGrid3), AfterDuplicateTest, Stay, OnlyBelowLastSlot, KeySound::Beep);

// The master key field's InputTarget value on both LMR pages (the list is 0, the guard keys 3).
inline constexpr int KeyListMasterKeyTarget = 2;

// The individual key list comes first and the guard keys second, which is also the order of their
// report parts.
inline constexpr std::array<TableTerm, 2> LMR702Tables{
    {{TableId::SGrid2, IndividualKeys}, {TableId::SGrid3, GuardKeys}}};
inline constexpr std::array<TableTerm, 2> LMR70x2680Tables{
    {{TableId::SGrid11, IndividualKeys}, {TableId::SGrid12, GuardKeys}}};
// This table's title is given inline because no shared term names access keys as a table title.
inline constexpr std::array<TableTerm, 1> PKU630XETables{{{TableId::StringGrid3, {"Ключи доступа", "Access keys"}}}};

// The master key line comes first, then the guard keys with a blank line after them, then the
// access key list without apartment numbers.
inline constexpr std::array<ReportPart, 4> LMR702Report{{
    MasterKeyLine(FieldId::Edit2),
    KeyColumn("ключи охраны:\n", "guard-keys:\n", TableId::SGrid3, "\n"),
    AccessKeys,
    AllRows(TableId::SGrid2, RowPrefix::None),
}};
inline constexpr std::array<ReportPart, 4> LMR70x2680Report{{
    MasterKeyLine(FieldId::Edit4),
    KeyColumn("ключи охраны:\n", "guard-keys:\n", TableId::SGrid12, "\n"),
    AccessKeys,
    AllRows(TableId::SGrid11, RowPrefix::None),
}};
// Has no master key line or guard keys, because PKU630XE has neither.
inline constexpr std::array<ReportPart, 2> PKU630XEReport{{
    AccessKeys,
    AllRows(TableId::StringGrid3, RowPrefix::None),
}};

// Focuses the master key field. The page has no code table and no password fields, so its fields
// list stays empty.
inline constexpr PageFamily LMR702{
    .id = Fill::LMR702,
    .fillName = "ShowLMR702Page",
    .page = PageId::TabSheet2,
    .focus = FieldId::Edit2,
    .codeTable = std::nullopt,
    .tables = LMR702Tables,
    .fields = {},
    .masterKey = FieldId::Edit2,
    .receivers = {InputTargetFamily::LMR702AndPKU512S,
                  {{{0, &SGrid2Receiver}, {KeyListMasterKeyTarget, &Edit2Receiver}, {3, &SGrid3Receiver}}},
                  &NoReceiver},
    .configuration = NoConfiguration,
    .spins = {},
    .report = LMR702Report,
};

// Matches LMR702 with SGrid11, SGrid12 and Edit4 under the LMR70x2680 target family.
inline constexpr PageFamily LMR70x2680{
    .id = Fill::LMR70x2680,
    .fillName = "ShowLMR70x_2680Page",
    .page = PageId::TabSheet8,
    .focus = FieldId::Edit4,
    .codeTable = std::nullopt,
    .tables = LMR70x2680Tables,
    .fields = {},
    .masterKey = FieldId::Edit4,
    .receivers = {InputTargetFamily::LMR70x2680,
                  {{{0, &SGrid11Receiver}, {KeyListMasterKeyTarget, &Edit4Receiver}, {3, &SGrid12Receiver}}},
                  &NoReceiver},
    .configuration = NoConfiguration,
    .spins = {},
    .report = LMR70x2680Report,
};

// Focuses the key table itself, since the page has no field to start on.
inline constexpr PageFamily PKU630XE{
    .id = Fill::PKU630XE,
    .fillName = "ShowPKU630XEPage",
    .page = PageId::TabSheet10,
    .focus = TableId::StringGrid3,
    .codeTable = std::nullopt,
    .tables = PKU630XETables,
    .fields = {},
    .masterKey = std::nullopt,
    .receivers = Only(StringGrid3Receiver),
    .configuration = NoConfiguration,
    .spins = {},
    .report = PKU630XEReport,
};

} // namespace families
