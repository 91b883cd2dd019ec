/*
 * Parses the options once, then either becomes the tray program or prepares reads and runs the
 * command line.
 */
#include "launcher/TrayProgram.h"
#include "program/CommandLineRun.h"

int main(int argc, char *argv[]) {
    const cli::ProgramOptions options = program::programOptions(argc, argv);
    if (options.trayProgram)
        return launcher::runTrayProgram(argv);
    program::prepareReads();
    return program::runCommandLine(argc, argv, options.demo);
}
