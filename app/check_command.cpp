/*
 * Turns the link file's check into text on standard output and an exit status; a failure to read
 * or write goes to standard error.
 */
#include "app/check_command.hpp"

#include <iostream>

#include "ground/output_file.hpp"
#include "ground/run_failure.hpp"
#include "network/link_readers.hpp"
#include "outputs/link_file_check_text.hpp"

namespace lumova {

int RunCheckCommand(const std::string& file, bool standard_input) {
    LinkFileCheck check;
    try {
        check = CheckLinkFile(file, standard_input);
    } catch (const FileReadFailure& failure) {
        std::cerr << "lumova-report: cannot read " << failure.what() << "\n";
        return 1;
    }
    const OutputFileResult written = WriteStandardOutput(LinkFileCheckText(check, file));
    if (!written.ok()) {
        std::cerr << "lumova-report: " << written.message << "\n";
        return 1;
    }
    // Reached only once the account is written, so a failed write gives 1 whatever was found.
    return check.findings.empty() ? kCheckFoundNothing : kCheckFoundSomething;
}

}  // namespace lumova
