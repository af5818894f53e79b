#pragma once
// LinkLabels: the third field of every line, in file order, for the outputs that write the links
// themselves (the GraphML and GEXF files' edge labels). Kept only when such an output is asked
// for: the analysis never reads them, and a default run keeps pairs alone. The labels sit end to
// end in one string, with the end of each, so that a line costs its label's bytes and eight more.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumova {

class LinkLabels {
  public:
    // Appends the label of line Count() + 1.
    void Append(std::string_view label) {
        bytes_.append(label);
        ends_.push_back(bytes_.size());
    }

    std::int64_t Count() const { return static_cast<std::int64_t>(ends_.size()); }

    // The label of line `line` (1..Count()).
    std::string_view Label(std::int64_t line) const {
        const std::size_t index = static_cast<std::size_t>(line - 1);
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }

    void ShrinkToFit() {
        bytes_.shrink_to_fit();
        ends_.shrink_to_fit();
    }

  private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

}  // namespace lumova
