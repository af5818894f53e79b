// The fuzz target of the readers of other tools' files: the first byte picks the format
// (GraphML, GEXF, GML or Pajek, by its value modulo 4), the rest is the file. Every input must
// end as a network or as a FileReadFailure; anything else (a crash, a sanitizer's report, an
// exception of another kind) is a finding. A network read must also hold only node numbers its
// table has. Built for libFuzzer like fuzz_report, and into a replay program in every build.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ground/run_failure.hpp"
#include "network/foreign_network.hpp"
#include "network/gml_reader.hpp"
#include "network/pajek_reader.hpp"
#if LUMOVA_XML_BUILT
#include "network/gexf_reader.hpp"
#include "network/graphml_reader.hpp"
#endif

namespace {

lumova::ForeignNetwork Read(std::uint8_t format, std::string_view bytes) {
    switch (format % 4) {
#if LUMOVA_XML_BUILT
        case 0:
            return lumova::ReadGraphml(bytes, "fuzz");
        case 1:
            return lumova::ReadGexf(bytes, "fuzz");
#endif
        case 2:
            return lumova::ReadGml(bytes, "fuzz");
        default:
            return lumova::ReadPajek(bytes, "fuzz");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const lumova::ForeignNetwork network = Read(data[0], bytes);
        const std::int32_t nodes = network.links.nodes.NodeCount();
        if (nodes < 1) std::abort();
        network.links.pairs.ForEach([nodes](std::int32_t a, std::int32_t b) {
            if (a < 1 || b < 1 || a > nodes || b > nodes) std::abort();
        });
    } catch (const lumova::FileReadFailure&) {
        // A file that is not a network of its format: the expected end of most inputs.
    }
    return 0;
}
