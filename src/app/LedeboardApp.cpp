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
#include "platform/desktop/ColorSchemeWatcher.h"
#include "platform/desktop/LoginItemService.h"
#include "program/CommandLineRun.h"
#include "program/ProgramPaths.h"
#include "settings/AppSettings.h"
#include "settings/AppearanceFollower.h"
#include "ui/SystemColors.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QPalette>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace LedeboardApp {
namespace {

const QString demoFlag = QStringLiteral("--demo");
// How long `capture` waits for a Ledeboard it started to answer.
constexpr int startupTimeoutMs = 30000;
constexpr int startupPollMs = 100;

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

// Lets the next window that asks for the focus take it with the activation token a later start
// passed on. Qt's Wayland shell reads the token from XDG_ACTIVATION_TOKEN when a window requests
// activation (and then clears it); other platforms have no use for it.
void useActivationToken(const QString &token) {
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(u"wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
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
    // The windows go by the application's id (the Wayland app id, the name of the installed
    // desktop entry) and, on X11, by the instance name "ledeboard" whichever program started:
    // WM_CLASS is "ledeboard", "Ledeboard" from `ledeboard` as from the tray program itself.
    QGuiApplication::setDesktopFileName(program::applicationId);
    std::vector<char *> arguments(argv, argv + argc);
    char nameOption[] = "-name";
    char x11InstanceName[] = "ledeboard";
    arguments.insert(arguments.begin() + 1, {nameOption, x11InstanceName});
    int argumentCount = int(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(argumentCount, arguments.data());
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
    // The light appearance, unless the settings follow a desktop that prefers dark.
    QApplication::setPalette(SystemColors::controlsPalette());
    QObject::connect(&AppSettings::shared(), &AppSettings::appearanceChanged, &app,
                     [] { QApplication::setPalette(SystemColors::controlsPalette()); });
    const std::unique_ptr<platform::ColorSchemeWatcher> colorScheme =
        platform::systemColorSchemeWatcher();
    AppearanceFollower appearance(AppSettings::shared(), *colorScheme);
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
                     [&delegate](const QString &token) {
                         useActivationToken(token);
                         delegate.openDashboardWindow();
                     });
    QObject::connect(&instance, &SingleInstance::capturePanelRequested, &delegate,
                     [](const QString &token) {
                         useActivationToken(token);
                         CapturePanel::shared().show();
                     });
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
