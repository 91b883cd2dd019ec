#pragma once

#include <QStringList>

#include <cstdio>

namespace cli {

// True when the arguments (without the program name) select the command-line tool rather than
// the tray application.
bool isCommandLine(const QStringList &arguments);

// Runs the command-line tool; returns the process exit code.
int run(const QStringList &arguments, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace cli
