#pragma once

#include "cli/CommandLine.h"

#include <QString>

#include <optional>

// The start both programs make: the command-line program and the tray program run the same
// command line on the same library.
namespace program {

// The application's id: its AppStream id, the name of its desktop entry and its windows' app id.
inline const QString applicationId = QStringLiteral("io.github.ledeboard.Ledeboard");

// The organisation, name and version the application goes by.
void describeApplication();

// The options the arguments (after the program's name) give the program as a whole.
cli::ProgramOptions programOptions(int argc, char *argv[]);

// A copy of Bear's notes never outlives a read: not when the process is told to stop mid-read,
// and not after one that was killed. Called before any read.
void prepareReads();

// Points the reader at the sample library, creating it when missing. Returns its path.
std::optional<QString> useSampleLibrary();

// Runs the command-line tool in a QCoreApplication, on the sample library with a stand-in for
// Bear in demo mode; the capture request is the one "capture" uses. Returns the exit code.
int runCommandLine(int argc, char *argv[], bool demoMode, cli::CaptureRequest capture = {});

} // namespace program
