#include "ground/arithmetic_environment.hpp"

#include <cfenv>
#include <utility>

namespace lumova {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// x87 control word: all exceptions masked (we read the flags instead of trapping), precision
// control 11 = 64-bit significand, rounding control 00 = to nearest. The soft binary80 type
// rounds at 64 bits itself, and the x87 still holds the C library's long double.
constexpr unsigned short kX87ControlWord = 0x037F;

void SetX87ControlWord() { __asm__ volatile("fldcw %0" : : "m"(kX87ControlWord)); }
#else
// Elsewhere the floating-point control register's reset state masks every exception already.
void SetX87ControlWord() {}
#endif

}  // namespace

ArithmeticFailure::ArithmeticFailure(ArithmeticFault fault, std::string where)
    : RunFailure(ArithmeticFaultText(fault)), fault_(fault), where_(std::move(where)) {}

void SetUpArithmeticEnvironment() {
    SetX87ControlWord();
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

ArithmeticFault PendingArithmeticFault() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised & FE_INVALID) return ArithmeticFault::kInvalidOperation;
    if (raised & FE_DIVBYZERO) return ArithmeticFault::kDivisionByZero;
    if (raised & FE_OVERFLOW) return ArithmeticFault::kOverflow;
    return ArithmeticFault::kNone;
}

void ThrowIfArithmeticFault(const std::string& where) {
    const ArithmeticFault fault = PendingArithmeticFault();
    if (fault != ArithmeticFault::kNone) throw ArithmeticFailure(fault, where);
}

PendingFaultsSetAside::PendingFaultsSetAside()
    : set_aside_(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) {
    std::feclearexcept(set_aside_);
}

PendingFaultsSetAside::~PendingFaultsSetAside() {
    // Every exception is masked, so raising one only sets its flag again.
    if (set_aside_ != 0) std::feraiseexcept(set_aside_);
}

const char* ArithmeticFaultText(ArithmeticFault fault) {
    switch (fault) {
        case ArithmeticFault::kInvalidOperation:
            return "invalid floating-point operation";
        case ArithmeticFault::kDivisionByZero:
            return "division by zero";
        case ArithmeticFault::kOverflow:
            return "floating-point overflow";
        case ArithmeticFault::kNone:
            break;
    }
    return "no fault";
}

}  // namespace lumova
