/*
 * Holds one FillRule per Fill, in Fill order: its name text, its page, an After state and the
 * control it focuses. FillRuleOf returns a rule by indexing with the fill's value.
 */
#include "model/PageDispatch.h"

#include "model/IdTable.h"

namespace {

// Short names keep the rows to one line each; no rule here uses After::Off.
constexpr After O = After::On;
constexpr After K = After::Keep;
// A fill given NoFocus sets the input focus on no control.
constexpr std::monostate NoFocus;

using enum PageId;

constexpr std::array<FillRule, FillCount> FillRules{{
    //                                                      N5
    {Fill::T150, "ShowT150Page", TabSheet1, O, FieldId::MaskEdit1},
    {Fill::PKU512T, "ShowPKU512TPage", TabSheet1, O, FieldId::MaskEdit1},
    {Fill::LMR702, "ShowLMR702Page", TabSheet2, K, FieldId::Edit2},
    {Fill::LMR70x2680, "ShowLMR70x_2680Page", TabSheet8, K, FieldId::Edit4},
    {Fill::PKU630XE, "ShowPKU630XEPage", TabSheet10, K, TableId::StringGrid3},
    {Fill::PKU618, "ShowPKU618Page", TabSheet3, K, NoFocus},
    {Fill::PKU630, "ShowPKU630Page", TabSheet4, O, FieldId::MaskEdit6},
    {Fill::G300, "ShowG300Page", TabSheet5, O, FieldId::MaskEdit8},
    {Fill::G300DS1995, "ShowG300DS1995Page", TabSheet6, O, FieldId::MaskEdit11},
    {Fill::PKU512S, "ShowPKU512SPage", TabSheet7, O, FieldId::MaskEdit14},
}};

// This fails the build if a rule is missing or out of order.
static_assert(RowsInIdOrder(FillRules, &FillRule::fill), "one rule per fill, in the order of Fill");

} // namespace

const FillRule& FillRuleOf(Fill fill) { return RowOf(FillRules, fill); }
