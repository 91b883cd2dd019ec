/*
 * Finds the running program's path, derives the tray program's path from it and execs that. A
 * successful exec does not return, so everything after it handles failure.
 */
#include "launcher/TrayProgram.h"

#include "program/ProgramPaths.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace launcher {

int runTrayProgram(char *argv[]) {
    const QString self = program::runningProgram();
    if (self.isEmpty()) {
        std::fputs("ledeboard: cannot start the tray application: the path of this program is "
                   "unknown\n",
                   stderr);
        return 1;
    }
    const QByteArray tray = QFile::encodeName(program::trayProgramFor(self));
    ::execv(tray.constData(), argv);
    // Saved at once, because a later library call may overwrite errno.
    const int error = errno;
    std::fprintf(stderr, "ledeboard: cannot start the tray application %s: %s\n", tray.constData(),
                 std::strerror(error));
    return 1;
}

} // namespace launcher
