#include "app/CommandLine.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (cli::isCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return cli::run(arguments);
    }
    // The tray application does not exist yet: without a command, the command line explains
    // its usage.
    QCoreApplication app(argc, argv);
    return cli::run(arguments);
}
