#include "app/output_writing.hpp"

#include <utility>

#include "ground/output_file.hpp"

namespace lumova {

bool WriteOutputs(const std::vector<Output>& outputs, StopSignals& stop, const RunControl& control,
                  Placing placing, const std::function<void(const std::string&)>& say) {
    const auto said = [&say](const OutputFileResult& result) {
        if (!result.ok()) say("lumova-report: " + result.message + "\n");
        return result.ok();
    };
    bool ok = true;
    std::vector<PendingOutputFile> pending;
    std::vector<std::string_view> pending_bytes;
    for (const Output& output : outputs) {
        if (!output.path) continue;
        PendingOutputFile file;
        const OutputFileResult result = stop.Prepare(*output.path, output.made.view(), file);
        stop.ExitIfStopped();
        if (!said(result)) {
            ok = false;
            continue;
        }
        pending.push_back(std::move(file));
        pending_bytes.push_back(output.made.view());
    }
    if (!ok) {
        stop.DiscardAll(pending);
        return false;
    }
    if (placing == Placing::kGroup) {
        for (const OutputFileResult& result : stop.PlaceGroup(pending, pending_bytes)) {
            ok = said(result) && ok;
        }
    } else {
        // The devices and FIFOs, which cannot be taken back, once every file is ready to be
        // placed; one that refuses its bytes leaves every file as it was.
        for (std::size_t i = 0; ok && i < pending.size(); ++i) {
            if (!pending[i].in_place()) continue;
            const OutputFileResult result = PlaceOutputFile(pending[i], pending_bytes[i], &control);
            stop.ExitIfStopped();
            ok = said(result) && ok;
        }
        if (!ok) {
            stop.DiscardAll(pending);
            return false;
        }
        for (const OutputFileResult& result : stop.PlaceAll(pending)) ok = said(result) && ok;
    }
    // Standard output last: it cannot be taken back, and a refusal there leaves the files
    // placed.
    for (const Output& output : outputs) {
        if (output.path || !ok) continue;
        const OutputFileResult result = WriteStandardOutput(output.made.view(), &control);
        if (placing == Placing::kGroup) stop.ExitIfStopped();
        ok = said(result) && ok;
    }
    return ok;
}

}  // namespace lumova
