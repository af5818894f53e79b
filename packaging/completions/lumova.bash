# bash completion for lumova, the window program            -*- shell-script -*-
# Its option after "-", any file for the network.

_lumova()
{
    local cur prev words cword
    _init_completion || return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help' -- "$cur"))
        return
    fi

    _filedir
} &&
    complete -F _lumova lumova

# ex: filetype=sh
