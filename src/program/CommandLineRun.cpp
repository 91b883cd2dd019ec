/*
 * Sets up and runs the command-line tool: application identity, choice of library, then cli::run.
 * In demo mode the reader is pointed at the sample library, and URLs the tool opens go to a
 * SampleBear in this process. The exit code is the tool's own unless a sample request failed.
 */
#include "program/CommandLineRun.h"

#include "demo/SampleBear.h"
#include "demo/SampleLibrary.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "reader/BearDatabase.h"
#include "reader/InterruptCleanup.h"
#include "reader/LibrarySetting.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace program {

void describeApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ledeboard"));
    QCoreApplication::setApplicationName(QStringLiteral("Ledeboard"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEDEBOARD_VERSION));
}

cli::ProgramOptions programOptions(int argc, char *argv[]) {
    // Built from argv directly, so it works before a QCoreApplication exists; argv[0] is left out.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return cli::programOptions(arguments);
}

void prepareReads() {
    interruptcleanup::install();
    BearDatabase::sweepLeftoverCopies();
}

std::optional<QString> useSampleLibrary() {
    const QString path = demo::ensureSampleLibrary(demo::sampleLibraryFolder());
    // On failure the reader's database path stays as it was.
    if (path.isEmpty())
        return std::nullopt;
    BearDatabase::setDatabasePath(path, BearDatabase::PathSource::sample);
    return path;
}

int runCommandLine(int argc, char *argv[], bool demoMode, cli::CaptureRequest capture) {
    QCoreApplication app(argc, argv);
    describeApplication();
    librarysetting::apply(platform::standardUserDefaults());
    const QStringList arguments = app.arguments().mid(1);
    // The URL handler holds references to these two locals, so they are declared outside the demo
    // branch to live through cli::run.
    std::optional<demo::SampleBear> sampleBear;
    bool carriedOut = true;
    if (demoMode) {
        const auto library = useSampleLibrary();
        if (!library) {
            std::fputs("ledeboard: the sample library cannot be created\n", stderr);
            return 1;
        }
        sampleBear.emplace(*library);
        platform::setUrlHandler([&sampleBear, &carriedOut](const QUrl &url) {
            // handle stands before the && so that it runs even after an earlier failure; one
            // failure keeps carriedOut false for good.
            carriedOut = sampleBear->handle(url) && carriedOut;
            return platform::UrlOpenResult::opened(url);
        });
    }
    cli::setCaptureRequest(std::move(capture));
    const int code = cli::run(arguments);
    // A damaged sample library cannot take a request that Bear would have carried out.
    if (code == 0 && !carriedOut) {
        std::fputs("ledeboard: the sample library could not carry out the request; it may be "
                   "damaged\n",
                   stderr);
        return 1;
    }
    // A non-zero code from the tool is returned unchanged, even if a sample request failed too.
    return code;
}

} // namespace program
