// ledeboard-screenshots OUTPUT_DIR: renders every registered scene with a sample library and
// fresh settings, and saves the PNGs into OUTPUT_DIR.

#include "SampleLibrary.h"
#include "SceneRegistry.h"

#include "app/CapturePanel.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[]) {
    // Settings and copies of the library go to a folder of this run, never to the user's.
    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandbox.filePath(QStringLiteral("config"))));
    qputenv("TMPDIR", QFile::encodeName(sandbox.filePath(QStringLiteral("tmp"))));
    QDir().mkpath(sandbox.filePath(QStringLiteral("tmp")));
    // Animations then advance with the frames the program waits for, so a scene is grabbed
    // after its transitions have ended.
    qputenv("QSG_RENDER_LOOP", "basic");

    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: ledeboard-screenshots OUTPUT_DIR\n";
        return 2;
    }
    const QString outputDir = args.at(1);
    QDir().mkpath(outputDir);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Requests meant for Bear or System Settings go nowhere.
    platform::setUrlHandler([](const QUrl &url) { return platform::UrlOpenResult::opened(url); });

    const QString library = sandbox.filePath(QStringLiteral("Bear/database.sqlite"));
    QDir().mkpath(QFileInfo(library).path());
    if (!writeSampleLibrary(library)) {
        err << "cannot write the sample library\n";
        return 1;
    }

    // The capture panel is built in one engine, as the application builds it in its own.
    QQmlEngine panelEngine;
    panelEngine.addImportPath(QStringLiteral("qrc:/"));
    CapturePanel::shared().setEngine(&panelEngine);

    SceneContext context(outputDir, library);
    int failures = 0;
    for (const auto &[name, render] : registeredScenes()) {
        context.reset();
        const bool ok = render(context);
        QTextStream(stdout) << (ok ? "rendered " : "FAILED ") << name << "\n";
        failures += ok ? 0 : 1;
    }
    CapturePanel::shared().setEngine(nullptr);
    return failures == 0 ? 0 : 1;
}
