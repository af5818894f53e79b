#pragma once
// A run of lumova-report on one FILE, its command line read: the analysis, followed on
// standard error and stopped by SIGINT and SIGTERM without leaving any output
// (app/progress_display, app/stop_signals); its messages; its outputs, every file whole or not
// at all, and none of them replaced when any of them fails (app/output_writing).

#include "app/report_arguments.hpp"

namespace lumova {

class ProcessGroup;

// Runs the analysis and writes its outputs; returns the exit status. `group`: the processes of
// an MPI run when mpirun started this one (the all-pairs search is then spread over them),
// else null.
int RunReport(const ReportArguments& arguments, ProcessGroup* group);

}  // namespace lumova
