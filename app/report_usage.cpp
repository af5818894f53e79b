/*
 * Joins hand-laid literals with passages generated from the tables of outputs and formats, so an
 * entry added to either table appears in the help by itself. ReportUsage() fixes the order of the
 * parts, and ReportHelp() adds the note on mpirun in a build with MPI. The generated passages are
 * broken into lines by Wrapped(), which Synopsis() calls directly and the option texts reach
 * through WrapOptionHelp(); the literals and the outputs' own help go in as they stand.
 */
#include "app/report_usage.hpp"

#include <string>
#include <vector>

#include "app/output_table.hpp"
#include "network/network_format.hpp"

namespace lumova {
namespace {

// The `first` strings of FormatHelp() and OutdirHelp() are padded to this length: "  --format
// FORMAT" is 17 characters and gets 4 blanks. The literals below have the 21 blanks typed in, so a
// change here must be made there by hand.
constexpr std::size_t kIndent = 21;  // the column of the option list's text
// The line feed is not counted, so text that starts at kIndent has 85 - 21 = 64 columns.
constexpr std::size_t kWidth = 85;

// `first`, then `words` one after another, each line as long as the option list's lines and
// the next one begun at its text's column.
std::string Wrapped(std::string_view first, const std::vector<std::string_view>& words) {
    // The first word follows `first` with no blank put between them, so `first` must end with its
    // own. Counting starts at its size, 26 for "Usage: lumova-report FILE ", which leaves that
    // line less room than the ones after it.
    std::string lines(first);
    std::size_t line_length = first.size();
    bool line_empty = true;
    for (const std::string_view word : words) {
        // The 1 is the blank before the word: on a line of 80, a word of 4 makes 85 and stays, one
        // of 5 makes 86 and opens a new line. A line without a word yet is not broken, so a word
        // too long for any line is put down whole and runs over.
        if (!line_empty && line_length + 1 + word.size() > kWidth) {
            lines += "\n" + std::string(kIndent, ' ');
            line_length = kIndent;
            line_empty = true;
        }
        if (!line_empty) {
            lines += ' ';
            ++line_length;
        }
        lines += word;
        line_length += word.size();
        line_empty = false;
    }
    return lines + "\n";
}

// The synopsis: the run of one FILE with every output of the table and the other options, the
// check, the batch with the outputs it takes an option for.
std::string Synopsis() {
    // These own the texts that the views in `run` and `batch` point into. Both must be complete
    // before the views are taken, since a later push_back could move the strings and leave the
    // views dangling.
    std::vector<std::string> outputs;
    std::vector<std::string> batch_outputs;
    for (const OutputEntry& output : OutputTable()) {
        // Option and value go in as one word, blank included, so no line break can fall between
        // them.
        outputs.push_back("[" + std::string(output.option) + " " + std::string(output.value) + "]");
        if (output.option_in_batch) batch_outputs.push_back("[" + std::string(output.option) + "]");
    }
    std::vector<std::string_view> run(outputs.begin(), outputs.end());
    for (const char* option : {"[--standard-measures]", "[--threads N]", "[--quiet]",
                               "[--tail-test [--bootstrap N] [--seed S]]", "[--progress]",
                               "[--format FORMAT]", "[--header]", "[--comment CHAR]"}) {
        run.emplace_back(option);
    }
    std::vector<std::string_view> batch(batch_outputs.begin(), batch_outputs.end());
    for (const char* option :
         {"[--summary SUMMARY.tsv]", "[--force]", "[reader and analysis options]"}) {
        batch.emplace_back(option);
    }
    // The later forms begin with 7 blanks, the length of "Usage: ", which puts the three commands
    // under each other.
    return Wrapped("Usage: lumova-report FILE ", run) + "       lumova-report FILE --check\n" +
           Wrapped("       lumova-report FILE... --outdir DIR ", batch);
}

// The synopsis has already ended its last line; the empty line at the end here sets off the option
// list.
constexpr const char* kDescription =
    "Analyses the network in FILE (one link a line: name,name,third field) and writes its\n"
    "report, each line ended by CR LF, to standard output or to OUT. FILE - reads standard\n"
    "input; an output named - is standard output, and at most one output may be.\n"
    "\n";

// The options of the analysis and of how FILE is read, after the outputs.
constexpr const char* kAnalysisOptions =
    "  --standard-measures\n"
    "                     also compute the standard measures on the simple graph:\n"
    "                     components, eccentricity, harmonic and scaled closeness,\n"
    "                     betweenness over every shortest path, clustering (node table\n"
    "                     columns) and the network-wide figures (JSON summary)\n"
    "  --tail-test        also test whether the degrees' tail is a discrete power law:\n"
    "                     xmin, alpha, the bootstrap p-value, the log-normal, exponential,\n"
    "                     Poisson and cut-off alternatives, a verdict (JSON summary's\n"
    "                     \"tail\", or a few lines on standard error without --json)\n"
    "  --bootstrap N      the tail test's bootstrap replicates (default 1000)\n"
    "  --seed S           the tail test's random seed (default 1); the same seed gives\n"
    "                     the same p for any number of threads\n"
    "  --threads N        worker threads of the shortest-path search and of the tail\n"
    "                     test's bootstrap (default: the CPUs this process may use)\n"
    "  --progress         show the run's progress on standard error also when that is\n"
    "                     not a terminal: a line as each lasting stage starts, and one\n"
    "                     every 5 s of a counted stage (on a terminal it is always shown,\n"
    "                     as one line redrawn in place)\n"
    "  --check            read FILE by the link file's rules and say what it holds (lines,\n"
    "                     nodes, links, self-links, repeats, names merged by letter case)\n"
    "                     and what an edge list would not hold (a byte-order mark, a\n"
    "                     header, lines without commas, quotes, ...), each with the option\n"
    "                     that reads it as it probably means; no analysis\n";

// Apart from kAnalysisOptions because FormatHelp()'s generated lines come between the two.
constexpr const char* kReaderOptions =
    "  --header           the first line names the columns: skip it\n"
    "  --comment CHAR     skip the lines whose first byte but blanks is CHAR\n";

// The exit statuses are typed out and must follow the code: 2 and 4 are kUsageStatus and
// kOutOfMemoryStatus, and a stop gives 128 plus the signal's number (app/stop_signals), so 128 + 2
// = 130 for SIGINT and 128 + 15 = 143 for SIGTERM.
constexpr const char* kOtherOptions =
    "  --summary SUMMARY.tsv\n"
    "                     with --outdir: one tab-separated line per FILE, in the order\n"
    "                     given: nodes, links, section II's verdicts, the power law's alpha\n"
    "                     and xmin, whether and why the run ended early, its exit status\n"
    "  --force            with --outdir: replace outputs that exist (kept by default)\n"
    "  --quiet            no notes, no warning and no progress on standard error\n"
    "                     (failures are still said)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "The report goes to standard output unless -o names a file or another output is -.\n"
    "Each output file appears whole when the run ends, or not at all. When the link file's\n"
    "rules probably do not read FILE as it means (a header, a byte-order mark, lines without\n"
    "a comma, quotes, ...), a warning on standard error says so and names --check.\n"
    "\n"
    "Exit status: 0 when every output was written (also when the analysis ended early,\n"
    "which is said on standard error), 1 when FILE or an output cannot be used (an\n"
    "unreadable FILE writes no output file; standard output still gets the report's\n"
    "reference block) or the standard measures or the tail test asked for could not be\n"
    "computed, or the figure or the degree table could not be made (a run that ended\n"
    "before the degree classes), or FILE is not a network of its --format (said with its\n"
    "line), 2 for wrong usage (also --plot in a build without cairo and pango, and GraphML\n"
    "and GEXF in a build without libxml2), 4 when the run ran out of memory (said with\n"
    "the stage and the memory in use; no output is written), 130 when stopped by SIGINT\n"
    "(Ctrl-C), 143 by SIGTERM, 129 by SIGHUP and 141 by SIGPIPE: a stopped run writes no\n"
    "output, and an existing file of an output's name stays as it was. --check exits with\n"
    "0 when it found nothing to say, 3 when it did, 1 when FILE cannot be read. With\n"
    "--outdir the status is the largest of the files' (each in the summary), and 1 when an\n"
    "output exists and --force is not given.\n"
    "\n"
    "Examples:\n"
    "  lumova-report network.txt -o report.txt --nodes nodes.csv\n"
    "  lumova-report - --json - < network.txt\n"
    "  lumova-report network.txt -o report.txt --plot degrees.pdf\n"
    "  lumova-report network.txt -o report.txt --tail-test --bootstrap 500 --seed 7\n"
    "  lumova-report large.txt -o report.txt --progress 2> progress.log\n"
    "  lumova-report export.csv --check\n"
    "  lumova-report export.csv --format csv --header -o report.txt\n"
    "  lumova-report a.txt b.txt.gz --format links --outdir reports --summary summary.tsv\n"
    "  lumova-report network.txt -o report.txt --standard-measures --graphml network.graphml\n"
    "  lumova-report --format gml network.gml -o report.txt\n";

#if LUMOVA_MPI_BUILT
// Under the same condition as its use in ReportHelp(), so that a build without MPI has no unused
// constant. The status 5 in the text is kProcessesLostStatus.
constexpr const char* kMpiUsage =
    "\n"
    "Under mpirun (this build has MPI), the shortest-path search of closeness and\n"
    "betweenness is shared among the processes, each with its own worker threads\n"
    "(--threads, else its own CPUs); the first process reads FILE, sends the network\n"
    "to the others and alone writes every output, the same bytes as a run alone:\n"
    "  mpirun -np 4 --bind-to none lumova-report network.txt -o report.txt\n"
    "A process that fails or loses its connection ends every process of the run with\n"
    "a status other than 0 (5 when the processes lost touch) and writes no output.\n";
#endif

// --format's lines: the formats' names as the table in network/ gives them, wrapped as the
// rest of the option list is.
std::string FormatHelp() {
    // Two groups, because edge lists are shown with their help and saved networks by name alone;
    // each keeps the table's order.
    std::vector<std::string_view> edge_lists;
    std::vector<std::string_view> saved;
    std::string described;  // "links (the link file, the default), csv (...) or ws (...)"
    for (const ReadFormat& format : ReadFormats()) {
        (format.edge_list ? edge_lists : saved).push_back(format.name);
    }
    // `word` turns each name into its text. Two names make "a or b", three "a, b or c": there i =
    // 1 gives i + 1 = 2, not the size, hence the comma, and i = 2 gives 3, hence " or ".
    const auto listed = [](const std::vector<std::string_view>& names, auto word) {
        std::string text;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
            text += word(names[i]);
        }
        return text;
    };
    const auto plain = [](std::string_view name) { return std::string(name); };
    // The result of the lookup is used directly, so this is for names taken from ReadFormats().
    const auto with_help = [](std::string_view name) {
        return std::string(name) + " (" + std::string(FindReadFormat(name)->help) + ")";
    };
    // Written without line feeds: WrapOptionHelp() chooses the breaks, which may fall inside a
    // parenthesis.
    const std::string text =
        "read FILE as FORMAT: " + listed(edge_lists, with_help) +
        ", the first two fields being the names; or " + listed(saved, plain) +
        " (a network another tool saved: read as undirected, nodes in the file's order, nodes "
        "without a link left out). A gzip-compressed FILE (or standard input) is read inflated, "
        "whatever the format";
    return WrapOptionHelp("  --format FORMAT    ", text);
}

// --outdir's lines: the names a batch gives the outputs of the table it writes.
std::string OutdirHelp() {
    std::string with;
    std::string options;
    for (const OutputEntry& output : OutputTable()) {
        if (!output.option_in_batch) continue;
        // Taken from `with` before either string grows and used for both, so the two lists stay in
        // step: nothing before the first output, " and " before each later one.
        const std::string joint = with.empty() ? "" : " and ";
        with += joint + std::string(output.option) + " DIR/NAME" + std::string(output.batch_name);
        options += joint + std::string(output.option);
    }
    // The report is named from its own entry, whether or not the loop above took it in.
    const std::string text = "analyse every FILE into DIR: DIR/NAME" +
                             std::string(OutputTable()[kReportOutput].batch_name) +
                             " for FILE NAME.txt, with " + with + " (there " + options +
                             " take no value)";
    return WrapOptionHelp("  --outdir DIR       ", text);
}

}  // namespace

// Splits at blanks alone: a line feed inside `text` would be copied as part of a word and upset
// the count of the line's length. Empty `text` gives no words, and so `first` with a line feed.
std::string WrapOptionHelp(std::string_view first, std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        // The last word has no blank after it. In "ab cd" the second search starts at 3 and finds
        // none, so the end is 5 and the next start 6, which ends the loop.
        if (end == std::string_view::npos) end = text.size();
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return Wrapped(first, words);
}

std::string ReportUsage() {
    std::string usage = Synopsis() + kDescription;
    // Added as it is, unwrapped, so each table entry must bring its own indentation and line
    // feeds.
    for (const OutputEntry& output : OutputTable()) usage += output.help;
    usage += kAnalysisOptions;
    usage += FormatHelp();
    usage += kReaderOptions;
    usage += OutdirHelp();
    usage += kOtherOptions;
    return usage;
}

std::string ReportHelp() {
#if LUMOVA_MPI_BUILT
    return ReportUsage() + kMpiUsage;
#else
    return ReportUsage();
#endif
}

}  // namespace lumova
