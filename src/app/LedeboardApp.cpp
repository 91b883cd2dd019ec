#include "app/LedeboardApp.h"

#include "app/AppDelegate.h"
#include "app/CapturePanel.h"
#include "app/SingleInstance.h"
#include "bear/BearService.h"
#include "cli/CommandLine.h"
#include "data/BearDatabase.h"
#include "data/InterruptCleanup.h"
#include "data/LedeboardModel.h"
#include "demo/SampleBear.h"
#include "demo/SampleLibrary.h"
#include "platform/DisplayAvailability.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QPalette>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QThread>

#include <cstdio>
#include <optional>

namespace LedeboardApp {
namespace {

const QString demoFlag = QStringLiteral("--demo");
// How long `capture` waits for a Ledeboard it started to answer.
constexpr int startupTimeoutMs = 30000;
constexpr int startupPollMs = 100;

void describeApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ledeboard"));
    QCoreApplication::setApplicationName(QStringLiteral("Ledeboard"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEDEBOARD_VERSION));
}

// Points the reader at the sample library, creating it when missing. Returns its path.
std::optional<QString> useSampleLibrary() {
    const QString path = demo::ensureSampleLibrary(demo::sampleLibraryFolder());
    if (path.isEmpty())
        return std::nullopt;
    BearDatabase::setDatabasePath(path);
    return path;
}

// The light appearance, whatever the desktop's colour scheme.
QPalette lightPalette() {
    QPalette palette(QColor(0xf6, 0xf6, 0xf6), QColor(Qt::white));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 0x60));
    return palette;
}

// One instance per library: the sample library, Bear's own, or each database named by path.
QString instanceName(bool demoMode) {
    if (demoMode)
        return QStringLiteral("ledeboard-demo");
    if (const std::optional<QString> path = BearDatabase::chosenDatabasePath())
        return QStringLiteral("ledeboard-") +
               QString::fromLatin1(
                   QCryptographicHash::hash(path->toUtf8(), QCryptographicHash::Sha256)
                       .toHex()
                       .left(16));
    return QStringLiteral("ledeboard");
}

// Starts the tray application detached from this process, on the same library.
bool startTrayApplication(bool demoMode) {
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    QStringList arguments;
    if (demoMode)
        arguments << demoFlag;
    else if (const std::optional<QString> path = BearDatabase::chosenDatabasePath())
        arguments << QStringLiteral("--database") << *path;
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached();
}

// The `capture` command: hands the request to the running instance, or starts one and hands
// it over as soon as it listens.
bool requestCapturePanel(bool demoMode) {
    SingleInstance instance(instanceName(demoMode));
    const auto request = SingleInstance::Request::showCapturePanel;
    if (instance.handOverToRunningInstance(request))
        return true;
    if (!startTrayApplication(demoMode))
        return false;
    const QDeadlineTimer deadline(startupTimeoutMs);
    while (!deadline.hasExpired()) {
        if (instance.handOverToRunningInstance(request))
            return true;
        QThread::msleep(startupPollMs);
    }
    return false;
}

int runCommandLine(int argc, char *argv[], bool demoMode) {
    QCoreApplication app(argc, argv);
    describeApplication();
    const QStringList arguments = app.arguments().mid(1);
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
            carriedOut = sampleBear->handle(url) && carriedOut;
            return platform::UrlOpenResult::opened(url);
        });
    }
    cli::setCaptureRequest([demoMode] { return requestCapturePanel(demoMode); });
    const int code = cli::run(arguments);
    // A damaged sample library cannot take a request that Bear would have carried out.
    if (code == 0 && !carriedOut) {
        std::fputs("ledeboard: the sample library could not carry out the request; it may be "
                   "damaged\n",
                   stderr);
        return 1;
    }
    return code;
}

int runTrayApplication(int argc, char *argv[], const cli::ProgramOptions &options) {
    const bool demoMode = options.demo;
    if (const auto display = platform::displayAvailability(); !display.available) {
        std::fprintf(stderr,
                     "ledeboard: %s to show the tray application on; try 'ledeboard --help' "
                     "for the command line\n",
                     display.reason.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    describeApplication();
    if (options.database)
        BearDatabase::setDatabasePath(*options.database);
    SingleInstance instance(instanceName(demoMode));
    switch (instance.claim()) {
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::unreachable:
        std::fprintf(stderr, "ledeboard: %s\n", instance.problem().toLocal8Bit().constData());
        return 1;
    case SingleInstance::Claim::first:
        break;
    }
    // Without its socket this instance still runs; later starts cannot reach it, so say why.
    if (!instance.listen())
        std::fprintf(stderr, "ledeboard: later starts cannot reach this one: %s\n",
                     instance.problem().toLocal8Bit().constData());

    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setPalette(lightPalette());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The popover's quit button (Qt.quit()) ends the program.
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    LedeboardModel::shared().setStatusChanger(&BearService::changeStatus);
    AppDelegate delegate(engine);

    std::optional<demo::SampleBear> sampleBear;
    if (demoMode) {
        if (const auto library = useSampleLibrary()) {
            sampleBear.emplace(*library,
                               [&delegate](const QString &) { delegate.openDashboardWindow(); });
            platform::setUrlHandler([&sampleBear](const QUrl &url) {
                sampleBear->handle(url);
                return platform::UrlOpenResult::opened(url);
            });
        }
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::openDashboardWindow);
    QObject::connect(&instance, &SingleInstance::capturePanelRequested, &delegate,
                     [] { CapturePanel::shared().show(); });
    delegate.applicationDidFinishLaunching();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const cli::ProgramOptions options = cli::programOptions(arguments);
    // A copy of Bear's notes never outlives a read: not when the process is told to stop
    // mid-read, and not after one that was killed.
    interruptcleanup::install();
    BearDatabase::sweepLeftoverCopies();
    if (options.commandLine)
        return runCommandLine(argc, argv, options.demo);
    return runTrayApplication(argc, argv, options);
}

} // namespace LedeboardApp
