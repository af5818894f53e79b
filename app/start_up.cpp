/*
 * Sets up the arithmetic, then puts the locale's decimal separator to use.
 */
#include "app/start_up.hpp"

#include "app/arithmetic_environment.hpp"
#include "app/number_format.hpp"

namespace lumova {

void StartUp() {
    SetUpArithmeticEnvironment();
    UseDecimalSeparator(ReadLocaleDecimalSeparator());
}

}  // namespace lumova
