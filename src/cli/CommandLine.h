#pragma once

#include <QStringList>

#include <cstdio>
#include <functional>

namespace cli {

// True when the arguments (without the program name) select the command-line tool rather than
// the tray application.
bool isCommandLine(const QStringList &arguments);

// Asks the tray application to show its capture panel, starting it first when none runs; true
// when the request reached it. The program installs it before run(); without one the "capture"
// command reports that nothing was sent.
using CaptureRequest = std::function<bool()>;
void setCaptureRequest(CaptureRequest request);

// Runs the command-line tool; returns the process exit code.
int run(const QStringList &arguments, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace cli
