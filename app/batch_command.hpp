#pragma once
// lumova-report FILE... --outdir DIR: every FILE analysed into DIR (NAME.report.txt, and
// NAME.nodes.csv and NAME.json on request, NAME being FILE's name without its folder, a .gz
// and its last extension), and a summary line for each in --summary's table. Small files run
// side by side, a thread each; large ones one at a time on every thread. Each file's outputs
// are whole or absent; the summary and the messages come in the order the files were given,
// however the runs end. Outputs that exist are kept unless --force is given: nothing runs then.

namespace lumova {

// Whether the command line asks for a batch (--outdir before any "--").
bool IsBatchCommand(int argc, char** argv);

// Parses, runs and writes the batch; returns the exit status.
int RunBatchCommand(int argc, char** argv);

}  // namespace lumova
