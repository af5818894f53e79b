#pragma once
// Writing a run's outputs so that a failed or stopped run replaces none of them: every file is
// first prepared (its bytes in a temporary file beside it), and only when all of them are
// prepared is any put in place. An output that cannot be prepared or a device or FIFO that
// refuses its bytes leaves every existing file as it was, and standard output unwritten.
// Standard output, which cannot be taken back, comes last: a refusal there is said with the
// files already in place.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/output_table.hpp"
#include "app/stop_signals.hpp"
#include "ground/run_control.hpp"

namespace lumova {

// One output: where it goes and the bytes it gets.
struct Output {
    std::optional<std::string> path;  // none: standard output
    MadeOutput made;
};

enum class Placing {
    // The program's last act: the files placed with the signals held back (PlaceAll).
    kLast,
    // One group of outputs among others (a batch's file), from any thread (PlaceGroup).
    kGroup,
};

// Writes `outputs`: the files into their temporary files, then the devices and FIFOs, then the
// files in place at once, then standard output. A stop at any point before the files are
// placed ends the process (StopSignals::Exit). Each failure is
// given to `say` as a line; false when an output could not be written.
bool WriteOutputs(const std::vector<Output>& outputs, StopSignals& stop, const RunControl& control,
                  Placing placing, const std::function<void(const std::string&)>& say);

}  // namespace lumova
