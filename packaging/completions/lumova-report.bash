# bash completion for lumova-report                        -*- shell-script -*-
# Options after "-"; after an option that takes a file, the files of its kind (and folders);
# nothing after one that takes a number; any file for the network.

_lumova_report()
{
    local cur prev words cword
    _init_completion || return

    case $prev in
        -o)
            _filedir
            return
            ;;
        --nodes)
            _filedir csv
            return
            ;;
        --json)
            _filedir json
            return
            ;;
        --plot)
            _filedir '@(svg|pdf|png)'
            return
            ;;
        --degree-table)
            _filedir tsv
            return
            ;;
        --summary)
            _filedir tsv
            return
            ;;
        --outdir)
            _filedir -d
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'links csv tsv ws' -- "$cur"))
            return
            ;;
        --threads | --bootstrap | --seed | --comment)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-o --nodes --json --standard-measures --plot
            --degree-table --tail-test --bootstrap --seed --threads --quiet --progress
            --check --format --header --comment --outdir --summary --force
            --help --version' -- "$cur"))
        return
    fi

    _filedir
} &&
    complete -F _lumova_report lumova-report

# ex: filetype=sh
