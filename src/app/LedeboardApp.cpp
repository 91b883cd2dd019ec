#include "app/LedeboardApp.h"

#include "app/AppDelegate.h"
#include "app/CapturePanel.h"
#include "app/SingleInstance.h"
#include "bear/BearService.h"
#include "cli/CommandLine.h"
#include "data/BearDatabase.h"
#include "data/LedeboardModel.h"
#include "demo/SampleBear.h"
#include "platform/DisplayAvailability.h"
#include "platform/UrlOpener.h"
#include "platform/desktop/LoginItemService.h"
#include "program/CommandLineRun.h"
#include "program/ProgramPaths.h"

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
    program::describeApplication();
    // At login the desktop starts the program people start, not this one.
    platform::setProgramStartedAtLogin(
        program::frontProgramFor(QCoreApplication::applicationFilePath()));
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
    LedeboardModel::shared().setStatusChanger(&BearService::changeStatusUrl);
    AppDelegate delegate(engine);

    std::optional<demo::SampleBear> sampleBear;
    if (demoMode) {
        if (const auto library = program::useSampleLibrary()) {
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
    const cli::ProgramOptions options = program::programOptions(argc, argv);
    program::prepareReads();
    if (options.commandLine)
        return program::runCommandLine(argc, argv, options.demo, [demoMode = options.demo] {
            return requestCapturePanel(demoMode);
        });
    return runTrayApplication(argc, argv, options);
}

} // namespace LedeboardApp
