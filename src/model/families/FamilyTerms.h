#pragma once
// The words every page family's descriptor is written in, brought into `families` once: each
// header under families/ includes this instead of naming them itself.

#include "model/PageFamily.h"

#include <array>

namespace families {

using namespace family_terms;
using namespace key_receivers;
using namespace report_layout;
using enum ModifiedWhen;
using enum AfterLastSlot;
using enum AdvanceElsewhere;

} // namespace families
