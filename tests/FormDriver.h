// What the tests and benchmarks do to the calculator form as a user or an
// observer would, written once: reading its members, clicking its controls.
#pragma once

#include "CalcForm.h"

#include <tuple>

// True when none of the form's 44 objects exists: before creation, after
// destruction, after a refused creation.
inline bool allMembersNull(__CalcForm_Base &form)
{
    return std::apply([](const auto *...member) { return ((member == nullptr) && ...); }, form.Members());
}
