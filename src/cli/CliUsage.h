#pragma once

#include "cli/CliCommands.h"

#include <QString>

// The usage texts of `--help`, `help COMMAND` and `COMMAND --help`. The manual page is made
// from the first, so its headings ("Commands:", "Options:") become the page's sections.
namespace cli {

// Every command, the options and the exit status.
QString programUsage();

// One command: its synopsis, what it does and what its values may be.
QString commandUsage(const Command &command);

} // namespace cli
