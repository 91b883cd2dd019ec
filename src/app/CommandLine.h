#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace cli {

// What the arguments (without the program name) ask of the program as a whole, read by the
// command line's own parser: "--demo" after "--" or as an option's value is an argument.
struct ProgramOptions {
    bool commandLine = false; // a command, --help, --version or unusable arguments
    bool demo = false;
    std::optional<QString> database;
};
ProgramOptions programOptions(const QStringList &arguments);

// True when the arguments select the command-line tool rather than the tray application.
bool isCommandLine(const QStringList &arguments);

// Runs the command-line tool; returns the process exit code.
int run(const QStringList &arguments, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace cli
