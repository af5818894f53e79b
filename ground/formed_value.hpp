#pragma once
// FormedReal: a computed value together with the fault that was pending on the computing
// thread right after it was formed. A stage computes all its values first and its report
// lines come later; the fault stored beside each value is what lets the report end before
// the line of the first value that met a fault, exactly where it would have ended had the
// line been appended the moment the value was known. The flags are sticky, so a value's
// fault also covers every value formed before it in the same stage. A stage's view appends
// its lines with the pending faults set aside (PendingFaultsSetAside), so that each line
// answers for its own value's fault only.

#include "ground/arithmetic_environment.hpp"
#include "ground/real80.hpp"

namespace lumova {

struct FormedReal {
    Real80 value = 0.0L;
    ArithmeticFault fault = ArithmeticFault::kNone;

    bool clean() const { return fault == ArithmeticFault::kNone; }
};

// Pairs `value` with the calling thread's pending fault; call it once the value is computed.
inline FormedReal Formed(Real80 value) { return {value, PendingArithmeticFault()}; }

}  // namespace lumova
