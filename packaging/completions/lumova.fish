# fish completion for lumova, the window program: its option, and any file for the network.

complete -c lumova -l help -d 'Show the usage and exit'
