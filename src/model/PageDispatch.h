#pragma once
// The page families by their fill, and what a fill does to a command. Each family's descriptor is
// in model/PageFamily; which family shows a type is the type's row in model/ControllerTypes; what
// a fill does to each chip item is that item's row in programmer/Chips.

#include "model/FieldSpecs.h"
#include "model/IdTable.h"
#include "model/TableSpecs.h"

#include <cstdint>
#include <variant>

enum class Fill { T150, PKU512T, LMR702, LMR70x2680, PKU630XE, PKU618, PKU630, G300, G300DS1995, PKU512S };
inline constexpr int FillCount = EnumeratorCount<Fill>();

// A command state after a fill: on, off, or left as it was.
enum class After : std::int8_t { Off = 0, On = 1, Keep = -1 };

// The control a fill gives the input focus: a table or a field of its page, or none.
using FocusControl = std::variant<std::monostate, TableId, FieldId>;
