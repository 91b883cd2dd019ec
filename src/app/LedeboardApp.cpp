#include "app/LedeboardApp.h"

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "app/demo/SampleBear.h"
#include "app/demo/SampleLibrary.h"
#include "data/BearDatabase.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(LedeboardPlugin)

namespace LedeboardApp {
namespace {

const QString demoFlag = QStringLiteral("--demo");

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

int runCommandLine(int argc, char *argv[], bool demoMode) {
    QCoreApplication app(argc, argv);
    describeApplication();
    QStringList arguments = app.arguments().mid(1);
    arguments.removeAll(demoFlag);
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
        });
    }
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

int runTrayApplication(int argc, char *argv[], bool demoMode) {
    QApplication app(argc, argv);
    describeApplication();
    SingleInstance instance(demoMode ? QStringLiteral("ledeboard-demo")
                                     : QStringLiteral("ledeboard"));
    if (instance.handOverToRunningInstance())
        return 0;
    instance.listen();

    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setPalette(lightPalette());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The popover's quit button (Qt.quit()) ends the program.
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    AppDelegate delegate(engine);

    std::optional<demo::SampleBear> sampleBear;
    if (demoMode) {
        if (const auto library = useSampleLibrary()) {
            sampleBear.emplace(*library,
                               [&delegate](const QString &) { delegate.openDashboardWindow(); });
            platform::setUrlHandler([&sampleBear](const QUrl &url) { sampleBear->handle(url); });
        }
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::openDashboardWindow);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool demoMode = arguments.removeAll(demoFlag) > 0;
    if (cli::isCommandLine(arguments))
        return runCommandLine(argc, argv, demoMode);
    return runTrayApplication(argc, argv, demoMode);
}

} // namespace LedeboardApp
