# bash completion for ledeboard

_ledeboard() {
    local cur prev words cword
    _init_completion || return

    local commands="list beats open move new capture"
    local statuses="notStarted inProgress completed"
    local command="" word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
        list | beats | open | move | new | capture)
            command=$word
            break
            ;;
        esac
    done

    case $prev in
    --status)
        mapfile -t COMPREPLY < <(compgen -W "$statuses" -- "$cur")
        return
        ;;
    --beat | --query)
        return
        ;;
    esac

    local options
    case $command in
    "") options="--help --version --demo" ;;
    list) options="--status --beat --query --json --demo --help" ;;
    beats) options="--json --demo --help" ;;
    open) options="--print-url --demo --help" ;;
    move) options="--print-url --demo --help" ;;
    new) options="--status --beat --print-url --demo --help" ;;
    capture) options="--demo --help" ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    elif [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    elif [[ $command == move ]]; then
        # The second argument of move is the new status.
        local positionals=0
        for word in "${words[@]:1:cword-1}"; do
            [[ $word == -* || $word == move ]] || ((positionals++))
        done
        ((positionals == 1)) && mapfile -t COMPREPLY < <(compgen -W "$statuses" -- "$cur")
    fi
} && complete -F _ledeboard ledeboard
