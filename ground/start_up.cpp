/*
 * Chains the set-up calls, passing the locale's separator straight on to number formatting.
 */
#include "ground/start_up.hpp"

#include "ground/arithmetic_environment.hpp"
#include "ground/number_format.hpp"

namespace lumova {

void StartUp() {
    SetUpArithmeticEnvironment();
    UseDecimalSeparator(ReadLocaleDecimalSeparator());
}

}  // namespace lumova
