#pragma once

// Runs the shipped binary as a child process, as a user would from a terminal.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace clirun {

struct Finished {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the binary (optionally through another program, such as setpriv) with this test's
// environment, without a display: a QGuiApplication would abort for want of an X server.
inline Finished
runBinary(const QStringList &arguments, const QStringList &prefix = {}, const QString &path = {},
          QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!path.isEmpty())
        environment.insert(QStringLiteral("PATH"), path);
    QProcess process;
    process.setProcessEnvironment(environment);
    const QStringList command = prefix + QStringList{QStringLiteral(LEDEBOARD_BINARY)} + arguments;
    process.start(command.first(), command.mid(1));
    Finished result;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace clirun
