# The tail test of lumova-report against the R package poweRlaw (Debian's r-cran-powerlaw, from
# scripts/install-deps) as a peer, on the degrees of the networks in tests/data and
# examples/karate.txt, and on two synthetic degree sequences (a power law above a flat body,
# whose log-normal fit runs off toward its power-law limit, and a log-normal rounded to whole
# numbers). Thin tails (a Poisson sequence, say) are left out: there the best
# xmin is far out and α large, where poweRlaw's normalising constant, ζ(α) less the terms below
# xmin in 64-bit doubles, has lost its digits (its distances read 1 or Inf), while lumova
# computes ζ(α, xmin) itself (docs/manual.md, "The tail test").
#
#     Rscript compare_with_powerlaw.R LUMOVA_REPORT LUMOVA_TAIL_DEGREES SOURCE_DIR [SIMS]
#
# A network's degrees are the node table's (lumova-report --nodes), its tail test the JSON
# summary's "tail" (--tail-test, 1,000 replicates, seed 1); a synthetic sequence goes through
# LUMOVA_TAIL_DEGREES. poweRlaw's displ with estimate_xmin (xmax above the largest degree) must
# give the same xmin and α within a relative 1e-4, and its bootstrap_p (xmax = 1e6, SIMS
# simulations, 100 by default) a p within sampling error of lumova's: |Δp| < 4 sqrt(p(1 - p) /
# SIMS) + 0.02, p the mean of the two. On a judged tail, poweRlaw's dislnorm fitted at that xmin
# gives the log-normal's R = l_power_law - l_log_normal: within 1e-4 (1 + |R|) of lumova's, and
# its Vuong p (compare_distributions) within 0.01 of lumova's; where lumova says the fit runs off,
# its R is at most poweRlaw's (both climb the same ridge toward the power law, and poweRlaw's
# optimiser stops sooner) plus that margin. Every case is printed; the exit status is 1 when one
# disagrees.

args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 3) {
    message("usage: compare_with_powerlaw.R LUMOVA_REPORT LUMOVA_TAIL_DEGREES SOURCE_DIR [SIMS]")
    quit(status = 2)
}
if (!requireNamespace("poweRlaw", quietly = TRUE)) {
    message("compare_with_powerlaw.R: the R package poweRlaw is missing ",
            "(Debian package r-cran-powerlaw, which scripts/install-deps installs)")
    quit(status = 1)
}
suppressMessages(library(poweRlaw))

report <- args[1]
tail_degrees <- args[2]
source_dir <- args[3]
# Each simulation refits the whole xmin scan in R: 100 of them keep the suite's run within
# bounds on a two-core machine, and the bound below widens with the fewer simulations.
sims <- if (length(args) >= 4) as.integer(args[4]) else 100L
replicates <- 1000L
# The CPUs this process may run on (detectCores counts the machine's, also under taskset).
cpus <- tryCatch(length(parallel::mcaffinity()), error = function(e) parallel::detectCores())
threads <- max(1L, min(8L, cpus))
work <- tempfile("powerlaw-peer")
dir.create(work)
on.exit(unlink(work, recursive = TRUE))

# The first number after "key": in text (the summary's "tail" object comes first with its own
# xmin, alpha and p_value, before the alternatives' keys).
json_number <- function(text, key) {
    found <- regmatches(text, regexpr(sprintf("\"%s\": [-0-9.eE+]+", key), text))
    if (length(found) == 0) return(NA_real_)
    as.numeric(sub(".*: ", "", found))
}

# The log-normal alternative's R, p and whether its fit ran off, from the summary's "tail" text.
log_normal_of <- function(tail) {
    start <- regexpr("\"name\": \"log_normal\"", tail)
    if (start < 0) return(list(r = NA_real_, p = NA_real_, runs_off = NA))
    entry <- sub("\"name\": \"exponential\".*$", "", substring(tail, start))
    list(r = json_number(entry, "log_likelihood_ratio"), p = json_number(entry, "p_value"),
         runs_off = grepl("\"parameters\": null", entry, fixed = TRUE))
}

lumova_on_network <- function(file) {
    summary <- file.path(work, "summary.json")
    nodes <- file.path(work, "nodes.csv")
    status <- system2(report, c(shQuote(file), "-o", "/dev/null", "--nodes", shQuote(nodes),
                                "--json", shQuote(summary), "--tail-test", "--bootstrap",
                                replicates, "--seed", "1"))
    if (status != 0) stop("lumova-report failed on ", file)
    text <- paste(readLines(summary, encoding = "UTF-8", warn = FALSE), collapse = "\n")
    tail <- sub("^.*\"tail\": \\{", "", text)
    degrees <- read.csv(nodes, stringsAsFactors = FALSE, encoding = "UTF-8")$degree
    list(degrees = degrees, xmin = json_number(tail, "xmin"), alpha = json_number(tail, "alpha"),
         p = json_number(tail, "p_value"), log_normal = log_normal_of(tail))
}

lumova_on_degrees <- function(degrees) {
    file <- file.path(work, "degrees.txt")
    writeLines(as.character(degrees), file)
    line <- system2(tail_degrees, c(shQuote(file), replicates, "1"), stdout = TRUE)
    fields <- strsplit(line, " ")[[1]]
    number <- function(i) suppressWarnings(as.numeric(fields[i]))
    list(degrees = degrees, xmin = number(1), alpha = number(2), p = number(5),
         log_normal = list(r = number(6), p = number(7), runs_off = isTRUE(number(8) == 1)))
}

powerlaw_on <- function(degrees, bootstrap) {
    m <- displ$new(degrees[degrees >= 1])
    estimate <- suppressMessages(estimate_xmin(m, xmax = max(degrees) + 1))
    m$setXmin(estimate)
    p <- NA_real_
    log_normal <- list(r = NA_real_, p = NA_real_)
    if (bootstrap) {
        p <- suppressMessages(bootstrap_p(m, no_of_sims = sims, threads = threads, xmax = 1e6,
                                          seed = 1))$p
        l <- dislnorm$new(degrees[degrees >= 1])
        l$setXmin(estimate$xmin)
        l$setPars(estimate_pars(l))
        log_normal <- list(r = dist_ll(m) - dist_ll(l),
                           p = compare_distributions(m, l)$p_two_sided)
    }
    list(xmin = estimate$xmin, alpha = estimate$pars, p = p, log_normal = log_normal)
}

# Whether lumova's log-normal R (and p, where it has one) agrees with poweRlaw's.
log_normal_agrees <- function(ours, peer) {
    margin <- 1e-4 * (1 + abs(ours$r))
    if (isTRUE(ours$runs_off)) return(isTRUE(ours$r <= peer$r + margin))
    isTRUE(abs(ours$r - peer$r) < margin) && (is.na(ours$p) || isTRUE(abs(ours$p - peer$p) < 0.01))
}

set.seed(7)
cases <- list(
    list(name = "yeast_protein", network = "tests/data/yeast_protein.txt"),
    list(name = "euroroad", network = "tests/data/euroroad.txt"),
    list(name = "minnesota_roads", network = "tests/data/minnesota_roads.txt"),
    list(name = "red_chamber_characters", network = "tests/data/red_chamber_characters.txt"),
    list(name = "karate (tail too small: fit only)", network = "examples/karate.txt"),
    list(name = "power law 2.5 above 5, flat body",
         degrees = c(sample(1:4, 600, replace = TRUE), rpldis(1400, xmin = 5, alpha = 2.5))),
    list(name = "log-normal 2, 1", degrees = pmax(1, round(exp(rnorm(2000, 2, 1))))))

failures <- 0
cat(sprintf("%-36s %5s %5s %13s %13s %10s %6s %6s %6s\n", "case", "xmin", "peer", "alpha",
            "peer alpha", "rel diff", "p", "peer p", "bound"))
for (case in cases) {
    ours <- if (!is.null(case$network)) {
        lumova_on_network(file.path(source_dir, case$network))
    } else {
        lumova_on_degrees(case$degrees)
    }
    peer <- powerlaw_on(ours$degrees, bootstrap = !is.na(ours$p))
    relative <- abs(ours$alpha / peer$alpha - 1)
    ok <- isTRUE(ours$xmin == peer$xmin) && isTRUE(relative < 1e-4)
    bound <- NA_real_
    if (!is.na(ours$p)) {
        mean_p <- (ours$p + peer$p) / 2
        bound <- 4 * sqrt(mean_p * (1 - mean_p) / sims) + 0.02
        ok <- ok && isTRUE(abs(ours$p - peer$p) < bound)
    }
    cat(sprintf("%-36s %5d %5d %13.9f %13.9f %10.2e %6.3f %6.3f %6.3f %s\n", case$name,
                as.integer(ours$xmin), as.integer(peer$xmin), ours$alpha, peer$alpha, relative,
                ours$p, peer$p, bound, if (ok) "" else "DISAGREES"))
    if (!is.na(ours$p)) {
        log_normal_ok <- log_normal_agrees(ours$log_normal, peer$log_normal)
        cat(sprintf("%-36s log-normal R %12.6f, peer %12.6f; p %6.3f, peer %6.3f%s %s\n", "",
                    ours$log_normal$r, peer$log_normal$r, ours$log_normal$p, peer$log_normal$p,
                    if (isTRUE(ours$log_normal$runs_off)) " (runs off)" else "",
                    if (log_normal_ok) "" else "DISAGREES"))
        ok <- ok && log_normal_ok
    }
    if (!ok) failures <- failures + 1
}
cat(sprintf("%d of %d cases agree with poweRlaw %s\n", length(cases) - failures, length(cases),
            as.character(packageVersion("poweRlaw"))))
quit(status = if (failures > 0) 1 else 0)
