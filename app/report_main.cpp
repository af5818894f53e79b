// lumova-report: the headless program. Runs the analysis on one network file and writes the
// report file's bytes (every line followed by CR LF) to standard output or to -o OUT, and on
// request the outputs of the table of outputs beside it (app/output_table: the node table, the
// JSON summary, the degree table, the degree figure and the network as GraphML or GEXF); it
// reads link files, and with --format the files other tools save (GraphML, GEXF, GML, Pajek).
// The command line is read in app/report_arguments, the run made in app/report_run; several
// files into a folder are a batch (app/batch_command), --check an account of the file
// (app/check_command).

#include <iostream>
#include <optional>

#include "app/batch_command.hpp"
#include "app/check_command.hpp"
#include "app/report_arguments.hpp"
#include "app/report_run.hpp"
#include "app/run_messages.hpp"
#include "ground/start_up.hpp"
#if LUMOVA_MPI_BUILT
#include "distributed/process_group.hpp"
#include "distributed/spread_search.hpp"
#endif

namespace {

int ReportMain(int argc, char** argv, lumova::ProcessGroup* group) {
    if (lumova::IsBatchCommand(argc, argv)) return lumova::RunBatchCommand(argc, argv);
    lumova::ReportArguments arguments;
    if (const std::optional<int> status = lumova::ParseReportArguments(argc, argv, arguments)) {
        return *status;
    }
    if (arguments.input.check) {
        return lumova::RunCheckCommand(arguments.file, arguments.file == lumova::kStandardStream);
    }
    return lumova::RunReport(arguments, group);
}

}  // namespace

int main(int argc, char** argv) {
    lumova::StartUp();
#if LUMOVA_MPI_BUILT
    // Started by mpirun: process 0 runs the program, the others only search their share.
    std::optional<lumova::ProcessGroup> group;
    try {
        group.emplace(argc, argv);
    } catch (const lumova::ProcessGroupFailure& failure) {
        std::cerr << "lumova-report: " << failure.what() << "\n";
        return lumova::kProcessesLostStatus;
    }
    if (group->rank() != 0) return lumova::ServeSearches(*group);
    return lumova::EndRun(*group, ReportMain(argc, argv, &*group));
#else
    return ReportMain(argc, argv, nullptr);
#endif
}
