# bash completion for ledeboard

# The stories' ids or the beats of the library chosen on the line so far, asked of ledeboard
# itself; nothing when it cannot read them.
_ledeboard_ask() {
    "${_ledeboard_program}" "${_ledeboard_library[@]}" "$@" 2>/dev/null </dev/null
}

_ledeboard() {
    local cur prev words cword split
    _init_completion -s -n : || return

    local commands="list beats open move new capture where help"
    local statuses="notStarted inProgress completed"
    local _ledeboard_program=${words[0]}
    local -a _ledeboard_library=()
    # The command, the arguments after it and the library chosen, read from the words before
    # the cursor: an option's value is no command, nor an argument.
    local command="" word i optionsEnded=""
    local -i positionals=0
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ -z $optionsEnded && $word == -?* ]]; then
            case $word in
            --) optionsEnded=1 ;;
            --demo) _ledeboard_library+=(--demo) ;;
            --database) _ledeboard_library+=(--database "${words[i + 1]}") && ((i++)) ;;
            --database=*) _ledeboard_library+=("$word") ;;
            --status | --beat | --query) ((i++)) ;;
            esac
        elif [[ -z $command ]]; then
            command=$word
        else
            ((positionals++))
        fi
    done
    # ~ and variables in a typed path, as the shell would expand them.
    local -i last=$((${#_ledeboard_library[@]} - 1))
    if ((last >= 0)) && [[ ${_ledeboard_library[last]} != --demo ]]; then
        __expand_tilde_by_ref "_ledeboard_library[last]"
    fi

    case $prev in
    --status)
        mapfile -t COMPREPLY < <(compgen -W "$statuses" -- "$cur")
        return
        ;;
    --beat)
        mapfile -t COMPREPLY < <(compgen -W "$(_ledeboard_ask beats)" -- "$cur")
        return
        ;;
    --database)
        _filedir
        return
        ;;
    --query)
        return
        ;;
    esac
    $split && return

    local options="--demo --database --help"
    case $command in
    "") options+=" --version" ;;
    list) options+=" --status --beat --query --json" ;;
    beats) options+=" --json" ;;
    open | move) options+=" --print-url" ;;
    new) options+=" --status --beat --print-url" ;;
    esac

    if [[ $cur == -* && -z $optionsEnded ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    case $command,$positionals in
    ,*) mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur") ;;
    open,0 | move,0)
        mapfile -t COMPREPLY < <(compgen -W "$(_ledeboard_ask list | cut -f1)" -- "$cur")
        ;;
    move,1) mapfile -t COMPREPLY < <(compgen -W "$statuses" -- "$cur") ;;
    help,0) mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur") ;;
    esac
} && complete -F _ledeboard ledeboard
