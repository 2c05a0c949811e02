#pragma once
// Every page family's descriptor, in Fill order, for code that checks a family's rows at compile
// time (a view naming one of its boxes). Everything else reaches them through PageFamilyOf.

#include "model/IdTable.h"
#include "model/PageFamily.h"
#include "model/families/Apartment.h"
#include "model/families/G300.h"
#include "model/families/KeyList.h"
#include "model/families/PKU512S.h"
#include "model/families/PKU618.h"
#include "model/families/PKU630.h"

#include <array>

inline constexpr std::array<PageFamily, FillCount> PageFamilyRows{{
    families::T150,
    families::PKU512T,
    families::LMR702,
    families::LMR70x2680,
    families::PKU630XE,
    families::PKU618,
    families::PKU630,
    families::G300,
    families::G300DS1995,
    families::PKU512S,
}};
static_assert(RowsInIdOrder(PageFamilyRows, &PageFamily::id), "one descriptor per Fill, in its order");

constexpr const PageFamily& PageFamilyRow(Fill fill) { return RowOf(PageFamilyRows, fill); }
