/*
 * Takes any argument as a call for the command line, which run answers with exit code 2.
 */
#include "app/CommandLine.h"

namespace cli {

bool isCommandLine(const QStringList &arguments) { return !arguments.isEmpty(); }

int run(const QStringList &, std::FILE *, std::FILE *err) {
    std::fputs("ledeboard: the command-line tool is not built yet\n", err);
    return 2;
}

} // namespace cli
