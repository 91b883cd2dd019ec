#pragma once

#include <QString>

// Ledeboard is two programs: the command-line program "ledeboard", which people start, and the
// tray program it hands the tray application over to, installed out of the PATH. Each is found
// from the other's path.
namespace program {

// The tray program beside the command-line program at this path.
QString trayProgramFor(const QString &frontProgram);

// The command-line program beside the tray program at this path.
QString frontProgramFor(const QString &trayProgram);

// The path of the running program's file, read without a QCoreApplication; empty when unknown.
QString runningProgram();

} // namespace program
