#pragma once

#include "cli/CommandLine.h"

#include <QByteArray>
#include <QStringList>

#include <cstdio>

// Runs the command-line tool in this process and keeps what it wrote to each stream.
struct CliRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

inline QByteArray readBack(std::FILE *file) {
    QByteArray bytes;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, static_cast<qsizetype>(n));
    std::fclose(file);
    return bytes;
}

inline CliRun runCli(const QStringList &arguments) {
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    CliRun run;
    run.code = cli::run(arguments, out, err);
    run.out = readBack(out);
    run.err = readBack(err);
    return run;
}
