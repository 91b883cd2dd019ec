# fish completion for ledeboard

set -l commands list beats open move new capture
set -l statuses notStarted inProgress completed

complete -c ledeboard -f
complete -c ledeboard -n "not __fish_seen_subcommand_from $commands" -a list -d 'List the stories, newest first'
complete -c ledeboard -n "not __fish_seen_subcommand_from $commands" -a beats -d 'List the beats to filter by'
complete -c ledeboard -n "not __fish_seen_subcommand_from $commands" -a open -d 'Open a story in Bear'
complete -c ledeboard -n "not __fish_seen_subcommand_from $commands" -a move -d 'Move a story to another status'
complete -c ledeboard -n "not __fish_seen_subcommand_from $commands" -a new -d 'Create a story from the template'
complete -c ledeboard -n "not __fish_seen_subcommand_from $commands" -a capture -d 'Show the New Story panel'

complete -c ledeboard -s h -l help -d 'Show the usage'
complete -c ledeboard -l demo -d 'Work on the sample library'
complete -c ledeboard -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c ledeboard -n "__fish_seen_subcommand_from list new" -l status -x -a "$statuses" -d 'Status of the stories'
complete -c ledeboard -n "__fish_seen_subcommand_from list new" -l beat -x -d 'Beat of the stories'
complete -c ledeboard -n "__fish_seen_subcommand_from list" -l query -x -d 'Text in the title or note'
complete -c ledeboard -n "__fish_seen_subcommand_from list beats" -l json -d 'Print JSON'
complete -c ledeboard -n "__fish_seen_subcommand_from open move new" -l print-url -d 'Print the request for Bear'
complete -c ledeboard -n "__fish_seen_subcommand_from move" -a "$statuses" -d Status
