#!/usr/bin/python3
"""What a user of an installed Lumova reads and types, checked against the programs.

  options NAME PROGRAM   the options that NAME's manual page describes and names, and those
                         that the bash, zsh and fish completions offer, are those that
                         `PROGRAM --help` lists
  file-names             after an option that takes a file, each shell offers the files of that
                         kind (and folders), and any file for the network
  installed-tree BUILD cmake=CMAKE bindir=.. mandir=.. docdir=.. datadir=.. [--window]
                 [--figure]
                         `cmake --install BUILD` under a temporary prefix: the layout, the
                         installed program's report and figure, the desktop files' validity and
                         agreement, and each shell and man finding what was installed there

Exit status 0 when every check passes, 1 when one fails.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
COMPLETIONS = SOURCE / "packaging" / "completions"
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"

OPTION = r"-{1,2}[A-Za-z][\w-]*"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(arguments, **kwargs):
    return subprocess.run(arguments, capture_output=True, text=True, timeout=60, **kwargs)


# --- the options -----------------------------------------------------------------------------


def help_options(text):
    """The options of the option list of a --help text: the lines that begin, indented, with
    an option ("  -o OUT   write ...", "  -h, --help")."""
    options = set()
    for line in text.splitlines():
        match = re.match(rf"^\s+({OPTION}(?:,\s*{OPTION})*)(?:\s|$)", line)
        if match:
            options.update(re.split(r",\s*", match.group(1)))
    return options


def roff_to_text(line):
    """A roff line's words: the macro name, font changes and escapes taken away."""
    line = re.sub(r"^\.[A-Za-z]+\s*", "", line)
    line = line.replace("\\-", "-").replace("\\e", "\\").replace('"', "")
    line = re.sub(r"\\f(\(..|\[[^]]*\]|.)", "", line)
    line = re.sub(r"\\(\(..|\[[^]]*\])", " ", line)
    line = re.sub(r"\\[%&]", "", line)
    return line.replace("\\ ", " ")


def man_page_options(page):
    """(the options under OPTIONS, each a .TP entry's tag; every option the page names)."""
    described, named = set(), set()
    lines = page.read_text(encoding="utf-8").splitlines()
    section = None
    for index, line in enumerate(lines):
        if line.startswith('.\\"'):
            continue
        if line.startswith(".SH"):
            section = roff_to_text(line).strip()
        if section == "OPTIONS" and line == ".TP" and index + 1 < len(lines):
            described.update(re.findall(rf"(?<![\w-]){OPTION}", roff_to_text(lines[index + 1])))
        named.update(re.findall(rf"(?<![\w-]){OPTION}", roff_to_text(line)))
    return described, named


def bash_options(name, completion):
    """The words bash completes after "NAME -": the completion function run as bash would."""
    function = "_" + name.replace("-", "_")
    script = f"""
        source {BASH_COMPLETION}
        source {completion}
        COMP_WORDS=({name} -); COMP_CWORD=1; COMP_LINE='{name} -'; COMP_POINT=${{#COMP_LINE}}
        {function} {name} - {name}
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    return set(run(["bash", "-c", script]).stdout.split())


def zsh_options(completion):
    """The options of the descriptions the zsh completion gives _arguments, as zsh itself
    expands and quotes them (the function run with _arguments printing its arguments)."""
    script = f"_arguments() {{ printf '%s\\n' \"$@\" }}; source {completion}"
    result = run(["zsh", "-f", "-c", script])
    if result.returncode != 0:
        fail(f"zsh cannot run {completion.name}: {result.stderr}")
    options = set()
    for described in result.stdout.splitlines():
        if described in ("-s", "-S", "-C", "-w", "-W", "-A"):  # _arguments' own flags
            continue
        match = re.match(rf"^(?:\([^)]*\))?\*?({OPTION})", described)
        if match:
            options.add(match.group(1))
    return options


def fish_options(name, completion):
    """The options fish completes after "NAME -"."""
    result = run(["fish", "--no-config", "-c", f"source {completion}; complete -C '{name} -'"])
    if result.returncode != 0:
        fail(f"fish cannot run {completion.name}: {result.stderr}")
    return {line.split("\t")[0] for line in result.stdout.splitlines()}


def program_help(program):
    """`PROGRAM --help`, or None when it fails or says nothing. The window program answers
    before it makes any window; Qt's offscreen platform keeps it from needing a display."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = run([program, "--help"], stdin=subprocess.DEVNULL, env=environment)
    if result.returncode != 0 or not result.stdout:
        return None
    return result.stdout


def program_formats(program):
    """The --format names the headless program takes, as its usage error lists them (from the
    same table as its --help)."""
    result = run([program, "-", "--format", "?"], stdin=subprocess.DEVNULL)
    match = re.search(r"--format takes one of ([\w ]+), not \?", result.stderr)
    return set(match.group(1).split()) if match and result.returncode == 2 else None


def help_paragraph(text, option):
    """The lines of `option` in a --help text's option list, up to the next option."""
    lines, inside = [], False
    for line in text.splitlines():
        starts = re.match(rf"^\s+({OPTION})", line)
        if starts:
            inside = starts.group(1) == option
        if inside:
            lines.append(line)
    return " ".join(lines)


def man_page_formats(page):
    """The words set in bold by themselves (.B NAME, .BR NAME ,) in the OPTIONS entry of
    --format."""
    lines = page.read_text(encoding="utf-8").splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith(".BI \\-\\-format"))
    formats = set()
    for line in lines[start + 1:]:
        if line in (".TP", ".PP") or line.startswith(".SH"):
            break
        match = re.match(r"^\.BR? ([a-z]\w*)(?: |$)", line)
        if match:
            formats.add(match.group(1))
    return formats


def zsh_formats(completion):
    """The values the zsh completion's description of --format offers."""
    script = f"_arguments() {{ printf '%s\\n' \"$@\" }}; source {completion}"
    for described in run(["zsh", "-f", "-c", script]).stdout.splitlines():
        match = re.match(r"^--format\[.*:\(([^)]*)\)$", described)
        if match:
            return set(match.group(1).split())
    return set()


def check_formats(program, help_text):
    """--format's names: the program's, in its --help, the manual page and each completion."""
    formats = program_formats(program)
    if not formats:
        fail(f"{program} - --format ? does not list the formats it takes")
        return
    paragraph = help_paragraph(help_text, "--format")
    for missing in sorted(name for name in formats if not re.search(rf"\b{name}\b", paragraph)):
        fail(f"--help's --format does not name {missing}")
    with tempfile.TemporaryDirectory() as folder:
        documents = {
            "the manual page's --format": man_page_formats(
                SOURCE / "docs" / "man" / "lumova-report.1"),
            "the bash completion's --format": bash_words("lumova-report --format ", folder),
            "the zsh completion's --format": zsh_formats(COMPLETIONS / "_lumova-report"),
            "the fish completion's --format": fish_words("lumova-report --format ", folder),
        }
    for document, offered in documents.items():
        if offered != formats:
            fail(f"{document} gives {sorted(offered)}, the program takes {sorted(formats)}")


def check_options(name, program):
    text = program_help(program)
    if text is None:
        fail(f"{name} --help fails or shows nothing")
        return 1
    listed = help_options(text)
    if not listed:
        fail(f"{name} --help lists no option:\n{text}")
    page = SOURCE / "docs" / "man" / f"{name}.1"
    # As lintian renders a page: every complaint of groff's is a fault of the page.
    rendered = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)],
                   env=dict(os.environ, MANROFFSEQ="", MANWIDTH="80"))
    if rendered.returncode != 0 or rendered.stderr:
        fail(f"{page.name} does not render cleanly: {rendered.stderr}")
    described, named = man_page_options(page)
    documents = {
        f"the manual page's OPTIONS ({name}.1)": described,
        f"the manual page ({name}.1)": named,
        f"the bash completion ({name}.bash)": bash_options(name, COMPLETIONS / f"{name}.bash"),
        f"the zsh completion (_{name})": zsh_options(COMPLETIONS / f"_{name}"),
        f"the fish completion ({name}.fish)": fish_options(name, COMPLETIONS / f"{name}.fish"),
    }
    for document, options in documents.items():
        # The whole page may name fewer options than OPTIONS describes (never more).
        missing = listed - options if "OPTIONS" in document or "completion" in document else set()
        if missing:
            fail(f"{document} lacks {sorted(missing)}, which {name} --help lists")
        for option in sorted(options - listed):
            fail(f"{document} names {option}, which {name} --help does not list")
    if name == "lumova-report":
        check_formats(program, text)
    if failures:
        return 1
    print(f"{name}: {sorted(listed)}, the same in --help, the manual page and the "
          "bash, zsh and fish completions")
    return 0


# --- the file names --------------------------------------------------------------------------

# The folder the completions run in, and what each command line must and must not offer.
FILES = ["a.svg", "b.PDF", "c.png", "d.txt", "e.csv", "f.json", "g.tsv", "h.graphml", "i.GEXF"]
CASES = [
    # (command line up to the cursor, offered, not offered)
    ("lumova-report --plot ", {"a.svg", "b.PDF", "c.png", "sub"}, {"d.txt", "e.csv", "g.tsv"}),
    ("lumova-report --nodes ", {"e.csv", "sub"}, {"a.svg", "d.txt", "f.json"}),
    ("lumova-report --json ", {"f.json", "sub"}, {"e.csv", "d.txt"}),
    ("lumova-report --degree-table ", {"g.tsv", "sub"}, {"e.csv", "d.txt"}),
    ("lumova-report --graphml ", {"h.graphml", "sub"}, {"i.GEXF", "d.txt"}),
    ("lumova-report --gexf ", {"i.GEXF", "sub"}, {"h.graphml", "d.txt"}),
    ("lumova-report --format ", set(), set(FILES) | {"sub"}),
    ("lumova-report ", set(FILES) | {"sub"}, set()),
    ("lumova-report --threads ", set(), set(FILES) | {"sub"}),
    ("lumova ", set(FILES) | {"sub"}, set()),
]


def bash_words(line, folder):
    words = line.split(" ")
    name = words[0]
    function = "_" + name.replace("-", "_")
    script = f"""
        source {BASH_COMPLETION}
        source {COMPLETIONS / (name + '.bash')}
        COMP_LINE='{line}'; COMP_POINT=${{#COMP_LINE}}
        COMP_WORDS=({' '.join(words[:-1])} ''); COMP_CWORD={len(words) - 1}
        {function} {name} '' {words[-2]}
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    return {word.rstrip("/") for word in run(["bash", "-c", script], cwd=folder).stdout.split()}


def fish_words(line, folder):
    name = line.split(" ")[0]
    script = f"source {COMPLETIONS / (name + '.fish')}; complete -C '{line}'"
    result = run(["fish", "--no-config", "-c", script], cwd=folder)
    return {entry.split("\t")[0].rstrip("/") for entry in result.stdout.splitlines()}


ZSH_DRIVER = r"""
# An interactive zsh on a pseudo-terminal, the completions' folder first in fpath: types the
# command line and a Tab, and prints what the terminal shows until the mark that the Tab's
# widget prints once the completion has listed its candidates and drawn the line again (zle -R).
# The mark as the definition shows it ("DONE$((6*7))") is not the mark printed ("DONE42"). No
# key follows the Tab: with keys waiting, zsh would list nothing.
zmodload zsh/zpty
zpty shell 'zsh -f -i'
zpty -w shell "bindkey -e; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D; PS1='%% '"
zpty -w shell "setopt nolistambiguous nobeep; zstyle ':completion:*' list-prompt ''"
zpty -w shell 'complete-then-mark() { zle expand-or-complete; zle -R; print -n -- DONE$((6*7)) }'
zpty -w shell 'zle -N complete-then-mark; bindkey "^I" complete-then-mark'
zpty -w shell "print READY"
zpty -w -n shell "$2"$'\t'
zpty -r shell out '*DONE42*'
print -r -- "$out"
zpty -d shell
"""


def zsh_words(line, folder):
    """The candidates zsh lists after a Tab: the words shown between the command line as typed
    and the command line drawn again below the list."""
    screen = run(["zsh", "-f", "-c", ZSH_DRIVER, "zsh", str(COMPLETIONS), line], cwd=folder).stdout
    screen = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|.\x08|\r", "", screen)
    after = screen.split("READY", 2)[-1]
    parts = after.split(line.rstrip())
    if len(parts) < 3:  # typed once, drawn again after the list: anything else lists nothing
        return set()
    return {word.rstrip("/") for word in parts[1].split()}


def check_file_names():
    shells = {"bash": bash_words, "zsh": zsh_words, "fish": fish_words}
    with tempfile.TemporaryDirectory() as folder:
        for name in FILES:
            Path(folder, name).touch()
        Path(folder, "sub").mkdir()
        for line, offered, refused in CASES:
            for shell, words_of in shells.items():
                words = words_of(line, folder)
                if not offered <= words or words & refused:
                    fail(f"{shell} after '{line}' offers {sorted(words)}: expected "
                         f"{sorted(offered)} among them and none of {sorted(refused)}")
    if not failures:
        print(f"{len(CASES)} command lines complete the right file names in bash, zsh and fish")
    return 1 if failures else 0


# --- the installed tree ----------------------------------------------------------------------


def desktop_entry(path):
    entry = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            entry[key.strip()] = value.strip()
    return entry


def check_installed_tree(build, cmake, layout, window, figure):
    with tempfile.TemporaryDirectory() as temporary:
        prefix = Path(temporary, "usr")
        result = run([cmake, "--install", build, "--prefix", str(prefix)])
        if result.returncode != 0:
            fail("cmake --install failed:\n" + result.stdout + result.stderr)
            return 1
        where = {key: prefix / value for key, value in layout.items()}
        share = where["datadir"]
        expected = [
            where["bindir"] / "lumova-report",
            where["mandir"] / "man1" / "lumova-report.1.gz",
            where["docdir"] / "manual.md",
            where["docdir"] / "methods.md",
            where["docdir"] / "interchange.md",
            where["docdir"] / "copyright",
            where["docdir"] / "changelog.gz",
            share / "lumova" / "examples" / "karate.txt",
            share / "bash-completion" / "completions" / "lumova-report",
            share / "zsh" / "vendor-completions" / "_lumova-report",
            share / "fish" / "vendor_completions.d" / "lumova-report.fish",
        ]
        desktop = share / "applications" / "io.github.lumova.Lumova.desktop"
        metainfo = share / "metainfo" / "io.github.lumova.Lumova.metainfo.xml"
        if window:
            expected += [where["bindir"] / "lumova", where["mandir"] / "man1" / "lumova.1.gz",
                         desktop, metainfo,
                         share / "icons" / "hicolor" / "scalable" / "apps" / "lumova.svg",
                         share / "bash-completion" / "completions" / "lumova"]
        for path in expected:
            if not path.is_file():
                fail(f"{path.relative_to(prefix)} is not installed")
        modules = list(prefix.rglob("lumova-figure.so"))
        if figure and (len(modules) != 1 or modules[0].parent == where["bindir"]):
            fail(f"the figure's module is installed as {modules}, not once in a library folder")
        if failures:
            return 1

        for page in ("lumova-report.1", "lumova.1") if window else ("lumova-report.1",):
            installed = where["mandir"] / "man1" / (page + ".gz")
            if gzip.decompress(installed.read_bytes()) != (SOURCE / "docs/man" / page).read_bytes():
                fail(f"{installed.name} is not docs/man/{page} compressed")
            name = page[:-2]
            found = run(["man", "-M", str(where["mandir"]), "-w", name]).stdout.strip()
            if found != str(installed):
                fail(f"man -w {name} finds '{found}', not {installed}")

        # The installed program, on the installed example, writes the build's report; its
        # figure comes from the installed module, the only one under the prefix.
        program = where["bindir"] / "lumova-report"
        example = share / "lumova" / "examples" / "karate.txt"
        installed_report = subprocess.run([program, example], capture_output=True,
                                          timeout=60).stdout
        build_report = subprocess.run([Path(build) / "app" / "lumova-report",
                                       SOURCE / "examples" / "karate.txt"],
                                      capture_output=True, timeout=60).stdout
        if installed_report != build_report or b"Total number of nodes=34" not in build_report:
            fail("the installed lumova-report's report of the installed example differs from "
                 "the build's report of examples/karate.txt")
        if figure:
            svg = Path(temporary, "degrees.svg")
            drawn = run([str(program), str(example), "-o", os.devnull, "--plot", str(svg)])
            if drawn.returncode != 0 or not svg.is_file() or "<svg" not in svg.read_text():
                fail(f"the installed lumova-report draws no figure: {drawn.stderr}")

        # Each shell finds its completion where it was installed.
        environment = dict(os.environ, XDG_DATA_DIRS=f"{share}:/usr/share", HOME=temporary,
                           XDG_CONFIG_HOME=temporary,
                           PATH=f"{where['bindir']}:{os.environ['PATH']}")
        bash = run(["bash", "-c", f"source {BASH_COMPLETION}; __load_completion lumova-report "
                    "&& complete -p lumova-report"], env=environment).stdout
        if "_lumova_report" not in bash:
            fail("bash-completion does not load the installed completion of lumova-report")
        zsh = run(["zsh", "-f", "-c", f"fpath=({share}/zsh/vendor-completions $fpath); "
                   "autoload -Uz compinit; compinit -u -D; print -r -- $_comps[lumova-report]"],
                  env=environment).stdout.strip()
        if zsh != "_lumova-report":
            fail(f"zsh's compinit gives lumova-report the completion '{zsh}'")
        fish = run(["fish", "-c", "complete -C 'lumova-report --pl'"], env=environment).stdout
        if not fish.startswith("--plot\t"):
            fail(f"fish completes 'lumova-report --pl' as '{fish.strip()}'")

        if window:
            check_desktop_files(prefix, where, desktop, metainfo)
    if not failures:
        print("the installed tree holds every file, its programs and completions work")
    return 1 if failures else 0


def check_desktop_files(prefix, where, desktop, metainfo):
    for command in (["desktop-file-validate", str(desktop)],
                    ["appstreamcli", "validate", "--no-net", str(metainfo)]):
        result = run(command)
        if result.returncode != 0:
            fail(" ".join(command[:-1]) + " finds faults:\n" + result.stdout + result.stderr)
    # The validators read one file each; these say whether the files agree with each other and
    # with what is installed.
    entry = desktop_entry(desktop)
    if entry.get("Exec", "").split()[0] != "lumova" or "%f" not in entry.get("Exec", ""):
        fail(f"the desktop entry runs '{entry.get('Exec')}', not lumova with the file")
    if not (where["bindir"] / "lumova").is_file():
        fail("the desktop entry's program is not installed")
    icons = list((where["datadir"] / "icons" / "hicolor").rglob(entry.get("Icon", "?") + ".svg"))
    if not icons:
        fail(f"no icon named {entry.get('Icon')} in the hicolor theme")
    for media in ("text/plain", "text/csv"):
        if media not in entry.get("MimeType", "").split(";"):
            fail(f"the desktop entry does not open {media}")
    launchable = re.search(r'<launchable type="desktop-id">([^<]+)</launchable>',
                           metainfo.read_text(encoding="utf-8"))
    if not launchable or launchable.group(1) != desktop.name:
        fail(f"the AppStream metadata launches {launchable and launchable.group(1)}, "
             f"not {desktop.name}")


def main(arguments):
    command = arguments[0]
    if command == "options":
        return check_options(arguments[1], arguments[2])
    if command == "file-names":
        return check_file_names()
    if command == "installed-tree":
        build = arguments[1]
        layout = dict(item.split("=", 1) for item in arguments[2:] if "=" in item)
        return check_installed_tree(build, layout.pop("cmake"), layout,
                                    "--window" in arguments, "--figure" in arguments)
    print(__doc__)
    return 2


if __name__ == "__main__":
    for tool in ("bash", "zsh", "fish", "man"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is missing (scripts/install-deps installs it)")
            sys.exit(1)
    sys.exit(main(sys.argv[1:]))
