// ledeboard-bench-show PATH: reads the library at PATH, then shows the dashboard the way the
// popover shows it (its view made at launch, shown on a click with the list already read) and
// prints the milliseconds from the click to the first frame drawn.

#include "data/BearDatabase.h"
#include "data/LedeboardModel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: ledeboard-bench-show PATH\n", stderr);
        return 2;
    }
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    BearDatabase::setDatabasePath(app.arguments().at(1));
    LedeboardModel &model = LedeboardModel::shared();
    model.refresh();

    QQuickView popover;
    popover.engine()->addImportPath(QStringLiteral("qrc:/"));
    popover.setResizeMode(QQuickView::SizeRootObjectToView);
    popover.resize(420, 640);
    popover.setSource(QUrl(QStringLiteral("qrc:/Ledeboard/dashboard/DashboardView.qml")));
    if (popover.status() != QQuickView::Ready)
        return 1;

    QElapsedTimer clicked;
    double shownMs = -1;
    QObject::connect(&popover, &QQuickWindow::frameSwapped, &app, [&] {
        if (shownMs < 0) {
            shownMs = double(clicked.nsecsElapsed()) / 1e6;
            app.quit();
        }
    });
    QTimer::singleShot(60'000, &app, &QCoreApplication::quit);
    clicked.start();
    model.requestRefresh();
    popover.show();
    app.exec();
    if (shownMs < 0)
        return 1;
    std::printf("%.2f\n", shownMs);
    return 0;
}
