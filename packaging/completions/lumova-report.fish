# fish completion for lumova-report: its options, the files of the kind each output option
# writes (and folders), and any file for the network.

function __lumova_report_files --description 'Folders, and the files ending in one of the given extensions'
    set -l token (commandline -ct)
    set -l pattern (string join '|' -- $argv)
    for path in $token*
        if test -d $path
            echo $path/
        else if string match -qri -- "\.($pattern)\$" $path
            echo $path
        end
    end
end

complete -c lumova-report -s o -r -F -d 'Write the report to this file'
complete -c lumova-report -l nodes -x -a '(__lumova_report_files csv)' -d 'Also write the node table (CSV)'
complete -c lumova-report -l json -x -a '(__lumova_report_files json)' -d 'Also write the JSON summary'
complete -c lumova-report -l standard-measures -d 'Also compute the standard measures'
complete -c lumova-report -l plot -x -a '(__lumova_report_files svg pdf png)' -d 'Also draw the degree distribution (SVG, PDF or PNG)'
complete -c lumova-report -l degree-table -x -a '(__lumova_report_files tsv)' -d 'Also write the figure\'s data (TSV)'
complete -c lumova-report -l tail-test -d 'Also test whether the degrees\' tail is a discrete power law'
complete -c lumova-report -l bootstrap -x -d 'Bootstrap replicates of the tail test (default 1000)'
complete -c lumova-report -l seed -x -d 'Random seed of the tail test (default 1)'
complete -c lumova-report -l threads -x -d 'Worker threads (default: the CPUs this process may use)'
complete -c lumova-report -l quiet -d 'No notes on standard error'
complete -c lumova-report -l progress -d 'Show on standard error how far the run has gone'
complete -c lumova-report -l check -d 'Say what the link rules read in the file, and analyse nothing'
complete -c lumova-report -l format -x -a 'links csv tsv ws' -d 'Read the file as this format'
complete -c lumova-report -l header -d 'Skip the first line, which names the columns'
complete -c lumova-report -l comment -x -d 'Skip the lines that start with this character'
complete -c lumova-report -l outdir -x -a '(__fish_complete_directories)' -d 'Analyse every file into this folder'
complete -c lumova-report -l summary -x -a '(__lumova_report_files tsv)' -d 'With --outdir, a table of the files\' results (TSV)'
complete -c lumova-report -l force -d 'With --outdir, replace outputs that exist'
complete -c lumova-report -l help -d 'Show the usage and the options'
complete -c lumova-report -l version -d 'Show the version'
