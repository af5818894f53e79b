#pragma once
// The arithmetic every statistic is computed in: 80-bit extended reals (Real80,
// ground/real80.hpp) rounded to nearest,
// with invalid operation, division by zero and overflow (narrowing to double or float included)
// treated as faults that end the run. Faults are detected through the sticky status flags of
// the thread that computes: the report refuses to append a line while a flag is raised, and the
// run checks again between stages, so a computation that meets a fault appends nothing more.

#include <string>

#include "ground/run_failure.hpp"

#if !(defined(__GNUC__) || defined(__clang__))
#error "Lumova needs GCC or Clang."
#endif

namespace lumova {

enum class ArithmeticFault { kNone, kInvalidOperation, kDivisionByZero, kOverflow };

// A floating-point fault met by the run. where() names the report line that was refused, when
// the fault was caught by an append (empty otherwise).
class ArithmeticFailure : public RunFailure {
  public:
    ArithmeticFailure(ArithmeticFault fault, std::string where);
    ArithmeticFault fault() const { return fault_; }
    const std::string& where() const { return where_; }

  private:
    ArithmeticFault fault_;
    std::string where_;
};

// Rounding to nearest, x87 precision control at 64 bits on x86, all status flags clear. Called at
// start-up and at the start of every run.
void SetUpArithmeticEnvironment();

// The first pending fault of the calling thread, in the order invalid, division, overflow.
ArithmeticFault PendingArithmeticFault();

// Throws ArithmeticFailure when a fault is pending; `where` describes what was being done.
void ThrowIfArithmeticFault(const std::string& where = {});

const char* ArithmeticFaultText(ArithmeticFault fault);

// Sets the calling thread's pending faults aside while the lines of values already computed
// are appended (each line then answers for its own value's fault, not for faults met by the
// values after it), and raises them again when it goes.
class PendingFaultsSetAside {
  public:
    PendingFaultsSetAside();
    PendingFaultsSetAside(const PendingFaultsSetAside&) = delete;
    PendingFaultsSetAside& operator=(const PendingFaultsSetAside&) = delete;
    ~PendingFaultsSetAside();

  private:
    int set_aside_;
};

}  // namespace lumova
