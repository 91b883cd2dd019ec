#include "app/LedeboardApp.h"

#include "app/AppDelegate.h"
#include "app/CapturePanel.h"
#include "app/LibrarySwitch.h"
#include "app/SingleInstance.h"
#include "app/ViewEngine.h"
#include "cli/CommandLine.h"
#include "dashboard/DashboardController.h"
#include "platform/DisplayAvailability.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/ColorSchemeWatcher.h"
#include "platform/desktop/LoginItemService.h"
#include "program/CommandLineRun.h"
#include "program/ProgramPaths.h"
#include "reader/BearDatabase.h"
#include "reader/CanonicalPath.h"
#include "reader/LibrarySetting.h"
#include "settings/AppSettings.h"
#include "settings/AppearanceFollower.h"
#include "settings/LibraryChoice.h"
#include "settings/LoginItemManager.h"
#include "store/LedeboardModel.h"
#include "ui/SystemColors.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QPalette>
#include <QProcess>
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

// One instance per user, whichever library it reads: a later start hands over the library it
// names.
const QString instanceName = QStringLiteral("ledeboard");
// Set (to anything) in the environment, the tray application says on standard error each time
// it has listed the stories of its library, and each time it switches library: scripts wait
// for those lines.
constexpr char reportListsVariable[] = "LEDEBOARD_REPORT_LISTS";
// Milliseconds the closed popover is kept before it is given back, instead of its minutes:
// scripts that measure the memory given back set it.
constexpr char popoverKeptVariable[] = "LEDEBOARD_POPOVER_KEPT_MS";

void reportLists(QObject &context) {
    LedeboardModel &model = LedeboardModel::shared();
    const auto reportList = [&model] {
        if (model.isListed())
            std::fprintf(stderr, "ledeboard: listed %lld stories of %s\n",
                         static_cast<long long>(model.notes().size()),
                         BearDatabase::databasePath().toLocal8Bit().constData());
    };
    // The first list of a library makes it listed; each later one changes the notes.
    QObject::connect(&model, &LedeboardModel::listedChanged, &context, reportList);
    QObject::connect(&model, &LedeboardModel::notesChanged, &context, reportList);
    QObject::connect(&model, &LedeboardModel::libraryAnnounced, &context, [] {
        std::fprintf(stderr, "ledeboard: switched to %s\n",
                     BearDatabase::databasePath().toLocal8Bit().constData());
    });
}

// The instance of this start, telling the running one which library the command line named.
void nameLibrary(SingleInstance &instance, const cli::ProgramOptions &options) {
    instance.setLibraryRequest(options.demo, options.database && !options.demo
                                                 ? canonicalPath(*options.database)
                                                 : QString());
}

// Starts the tray application detached from this process, on the same library.
bool startTrayApplication(bool demoMode) {
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    QStringList arguments;
    if (demoMode)
        arguments << demoFlag;
    else if (const BearDatabase::DatabaseLocation location = BearDatabase::databaseLocation();
             location.source == BearDatabase::PathSource::option)
        arguments << QStringLiteral("--database") << location.path;
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached();
}

// The `capture` command: hands the request to the running instance, or starts one and hands
// it over as soon as it listens.
bool requestCapturePanel(const cli::ProgramOptions &options) {
    const bool demoMode = options.demo;
    SingleInstance instance(instanceName);
    nameLibrary(instance, options);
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

// The settings' "Choose…": a database.sqlite of Bear's, by the desktop's file dialog.
std::optional<QString> chooseDatabaseFile(const QString &folder) {
    const QString file = QFileDialog::getOpenFileName(
        nullptr, QStringLiteral("Choose Bear's database"), folder,
        QStringLiteral("Bear's database (database.sqlite);;SQLite databases (*.sqlite);;All "
                       "files (*)"));
    if (file.isEmpty())
        return std::nullopt;
    return file;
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
    librarysetting::apply(platform::standardUserDefaults());
    // At login the desktop starts the program people start, not this one.
    platform::setProgramStartedAtLogin(
        program::frontProgramFor(QCoreApplication::applicationFilePath()));
    if (options.database)
        BearDatabase::setDatabasePath(*options.database);
    SingleInstance instance(instanceName);
    nameLibrary(instance, options);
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
    // Made with the first view shown; the tray icon alone needs none.
    ViewEngine views;
    // The popover's quit button (Qt.quit()) ends the program.
    QObject::connect(&views, &ViewEngine::quitRequested, &app, &QCoreApplication::quit);
    AppDelegate delegate(views);
    bool keptSet = false;
    if (const int keptMs = qEnvironmentVariableIntValue(popoverKeptVariable, &keptSet);
        keptSet && keptMs >= 0)
        delegate.setPopoverKeptFor(std::chrono::milliseconds(keptMs));

    LibrarySwitch library(delegate);
    if (demoMode)
        library.useSampleLibrary();
    LoginItemManager::shared().setProgramArguments(LibrarySwitch::startArguments());
    QObject::connect(&instance, &SingleInstance::libraryRequested, &library,
                     &LibrarySwitch::request);
    DashboardController::setSampleLibraryHandler([&library] { library.request(true, QString()); });
    LibraryChoice::setFilePicker(chooseDatabaseFile);
    if (!qEnvironmentVariableIsEmpty(reportListsVariable))
        reportLists(app);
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
        return program::runCommandLine(argc, argv, options.demo,
                                       [options] { return requestCapturePanel(options); });
    return runTrayApplication(argc, argv, options);
}

} // namespace LedeboardApp
