/*
 * Finds each of the two programs from the other's path, using relative paths fixed at build time.
 */
#include "program/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace program {
namespace {

QString besides(const QString &program, const QString &relativePath) {
    // cleanPath folds ".." as text: /usr/bin/a with ../lib/b gives /usr/lib/b.
    return QDir::cleanPath(QFileInfo(program).absolutePath() + u'/' + relativePath);
}

} // namespace

QString trayProgramFor(const QString &frontProgram) {
    return besides(frontProgram, QStringLiteral(LEDEBOARD_TRAY_FROM_FRONT));
}

QString frontProgramFor(const QString &trayProgram) {
    return besides(trayProgram, QStringLiteral(LEDEBOARD_FRONT_FROM_TRAY));
}

QString runningProgram() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace program
