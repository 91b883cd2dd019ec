#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

namespace cli {

// What the arguments (without the program name) ask of the program as a whole, read by the
// command line's own parser: "--demo" after "--" or as an option's value is an argument.
struct ProgramOptions {
    bool commandLine = false; // a command, --help, --version or unusable arguments
    bool trayProgram = false; // the tray application, or the command that talks to it
    bool demo = false;
    std::optional<QString> database;
};
ProgramOptions programOptions(const QStringList &arguments);

// True when the arguments select the command-line tool rather than the tray application.
bool isCommandLine(const QStringList &arguments);

// True when only the tray program can carry out the arguments: no command (the tray
// application itself) or "capture", which hands its request to the running tray application.
bool needsTrayProgram(const QStringList &arguments);

// Asks the tray application to show its capture panel, starting it first when none runs; true
// when the request reached it. The program installs it before run(); without one the "capture"
// command reports that nothing was sent.
using CaptureRequest = std::function<bool()>;
void setCaptureRequest(CaptureRequest request);

// Runs the command-line tool; returns the process exit code.
int run(const QStringList &arguments, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace cli
