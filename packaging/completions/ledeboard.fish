# fish completion for ledeboard

set -l statuses notStarted inProgress completed

# The words before the cursor, read as ledeboard reads them: prints "library" and the options
# that choose the library, "command" and the command, and "arguments" and how many arguments
# follow it. An option's value is no command, nor an argument.
function __ledeboard_line
    set -l words (commandline -opc)
    set -l library
    set -l command
    set -l arguments 0
    set -l optionsEnded 0
    set -l i 2
    while test $i -le (count $words)
        set -l word $words[$i]
        if test $optionsEnded = 0; and string match -q -- '-?*' $word
            switch $word
                case --
                    set optionsEnded 1
                case --demo
                    set -a library --demo
                case --database
                    set i (math $i + 1)
                    set -a library --database (string replace -r '^~(?=/|$)' ~ -- $words[$i])
                case '--database=*'
                    set -a library (string replace -r -- '^--database=~(?=/|$)' --database=$HOME $word)
                case --status --beat --query
                    set i (math $i + 1)
            end
        else if test -z "$command"
            set command $word
        else
            set arguments (math $arguments + 1)
        end
        set i (math $i + 1)
    end
    printf '%s\n' $argv[1]
    switch $argv[1]
        case library
            printf '%s\n' $library
        case command
            printf '%s\n' $command
        case arguments
            printf '%s\n' $arguments
    end
end

function __ledeboard_library
    __ledeboard_line library | string match -v library
end

function __ledeboard_command
    __ledeboard_line command | string match -v command
end

# True when the command is one of the arguments and `count` arguments follow it.
function __ledeboard_at_argument -a count
    set -l command (__ledeboard_command)
    contains -- "$command" $argv[2..-1]; or return 1
    test (__ledeboard_line arguments | string match -v arguments) = $count
end

function __ledeboard_needs_command
    test -z "$(__ledeboard_command)"
end

# Asks ledeboard itself, on the library chosen so far; nothing when it cannot answer.
function __ledeboard_ask
    set -l program (commandline -opc)[1]
    $program (__ledeboard_library) $argv 2>/dev/null </dev/null
end

# The stories' ids, each with its title.
function __ledeboard_ids
    __ledeboard_ask list | string replace -r '^([^\t]*)\t[^\t]*\t[^\t]*\t[^\t]*\t(.*)$' '$1\t$2'
end

complete -c ledeboard -f
complete -c ledeboard -n __ledeboard_needs_command -a list -d 'List the stories, newest first'
complete -c ledeboard -n __ledeboard_needs_command -a beats -d 'List the beats to filter by'
complete -c ledeboard -n __ledeboard_needs_command -a open -d 'Open a story in Bear'
complete -c ledeboard -n __ledeboard_needs_command -a move -d 'Move a story to another status'
complete -c ledeboard -n __ledeboard_needs_command -a new -d 'Create a story from the template'
complete -c ledeboard -n __ledeboard_needs_command -a capture -d 'Show the New Story panel'
complete -c ledeboard -n __ledeboard_needs_command -a where -d 'Print the path of the Bear database in use'
complete -c ledeboard -n __ledeboard_needs_command -a help -d 'Show the usage of a command'

complete -c ledeboard -s h -l help -d 'Show the usage'
complete -c ledeboard -l demo -d 'Work on the sample library'
complete -c ledeboard -l database -r -F -d "Read Bear's database at this path"
complete -c ledeboard -n __ledeboard_needs_command -l version -d 'Show the version'
complete -c ledeboard -n "contains -- (__ledeboard_command) list new" -l status -x -a "$statuses" -d 'Status of the stories'
complete -c ledeboard -n "contains -- (__ledeboard_command) list new" -l beat -x -a '(__ledeboard_ask beats)' -d 'Beat of the stories'
complete -c ledeboard -n "contains -- (__ledeboard_command) list" -l query -x -d 'Text in the title or note'
complete -c ledeboard -n "contains -- (__ledeboard_command) list beats" -l json -d 'Print JSON'
complete -c ledeboard -n "contains -- (__ledeboard_command) open move new" -l print-url -d 'Print the request for Bear'
complete -c ledeboard -n '__ledeboard_at_argument 0 open move' -a '(__ledeboard_ids)'
complete -c ledeboard -n '__ledeboard_at_argument 1 move' -a "$statuses" -d Status
complete -c ledeboard -n '__ledeboard_at_argument 0 help' -a 'list beats open move new capture where help' -d Command
