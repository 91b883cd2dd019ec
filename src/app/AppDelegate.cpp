#include "app/AppDelegate.h"

#include "app/CapturePanel.h"
#include "app/TrayIcon.h"
#include "data/LedeboardModel.h"
#include "platform/PopoverPlacement.h"
#include "platform/TrayHostWatcher.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "shortcuts/ShortcutsStore.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

constexpr QSize popoverSize(420, 640);
// On a small screen the popover is shrunk to fit, down to this.
constexpr QSize popoverMinimumSize(320, 320);
constexpr QSize dashboardSize(480, 680);
constexpr QSize dashboardMinimumSize(360, 420);
constexpr QSize settingsSize(440, 440);
constexpr qint64 closingClickMs = 300;

void centre(QWindow &window) {
    const QRect available = window.screen()->availableGeometry();
    window.setPosition(available.center() - QPoint(window.width() / 2, window.height() / 2));
}

void bringToFront(QWindow &window) {
    window.show();
    window.raise();
    window.requestActivate();
}

} // namespace

AppDelegate::AppDelegate(QQmlEngine &engine, QObject *parent)
    : QObject(parent), engine_(engine), popover_(std::make_unique<QQuickView>(&engine, nullptr)) {
    // A popup: no taskbar entry, and a click elsewhere closes it.
    popover_->setFlags(Qt::Popup | Qt::FramelessWindowHint);
    popover_->setResizeMode(QQuickView::SizeRootObjectToView);
    popover_->setColor(Qt::white);
    popover_->resize(popoverSize);
    connect(popover_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            popoverHidden_.start();
    });
}

AppDelegate::~AppDelegate() = default;

std::unique_ptr<QQuickView> AppDelegate::makeView(const char *qmlPath,
                                                  const QVariantMap &initialProperties) {
    auto view = std::make_unique<QQuickView>(&engine_, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::white);
    view->setInitialProperties(initialProperties);
    view->setSource(QUrl(QString::fromLatin1(qmlPath)));
    return view;
}

void AppDelegate::applicationDidFinishLaunching() {
    GlobalHotKeyManager::shared().onFire = [] { CapturePanel::shared().show(); };
    GlobalHotKeyManager::shared().registerHotkey(
        ShortcutsStore::shared().hotkey(HotkeyAction::globalNewStory));
    setupStatusItem();
}

void AppDelegate::setupStatusItem() {
    trayHosts_ = platform::systemTrayHostWatcher();
    connect(trayHosts_.get(), &platform::TrayHostWatcher::hostAppeared, this,
            &AppDelegate::trayHostAppeared);
    if (trayHosts_->isHostPresent()) {
        createStatusItem();
        return;
    }
    // Without a tray there would be no way in: the dashboard window stands in for it, and
    // closing it ends the program, until a tray host appears. It opens once the event loop runs.
    windowMode_ = true;
    QTimer::singleShot(0, this, &AppDelegate::openDashboardWindow);
}

void AppDelegate::trayHostAppeared() {
    if (statusItem_) {
        // A host that restarted has forgotten the icon: hand it over again.
        statusItem_->hide();
        statusItem_->show();
        return;
    }
    createStatusItem();
    windowMode_ = false;
}

void AppDelegate::createStatusItem() {
    popover_->setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
    if (QQuickItem *content = popover_->rootObject()) {
        connect(content, SIGNAL(openWindowRequested()), this, SLOT(openDashboardWindow()));
        connect(content, SIGNAL(settingsRequested()), this, SLOT(openSettingsWindow()));
    }
    statusItem_ = std::make_unique<QSystemTrayIcon>(trayIcon());
    statusItem_->setToolTip(QStringLiteral("Ledeboard"));
    connect(statusItem_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                    togglePopoverAt(QCursor::pos());
            });
    statusItem_->show();
}

void AppDelegate::togglePopover() {
    togglePopoverAt(std::nullopt);
}

void AppDelegate::togglePopoverAt(std::optional<QPoint> pointer) {
    if (!statusItem_)
        return;
    if (popover_->isVisible()) {
        popover_->close();
        return;
    }
    // A click on the icon while the popover is shown closes the popover as a click outside it,
    // and then reaches the icon too: that click must not open it again.
    if (popoverHidden_.isValid() && popoverHidden_.elapsed() < closingClickMs)
        return;
    LedeboardModel::shared().refresh();
    showPopover(pointer);
}

void AppDelegate::showPopover(std::optional<QPoint> pointer) {
    // Under the tray icon; where the tray does not say where its icon is, next to the click, or
    // at the top-right of the screen when it was not opened by a click.
    const QRect icon = statusItem_->geometry();
    QScreen *screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen && pointer)
        screen = QGuiApplication::screenAt(*pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect placed =
        platform::popoverGeometry(popoverSize, popoverMinimumSize,
                                  {screen->geometry(), screen->availableGeometry(), icon, pointer});
    popover_->setScreen(screen);
    popover_->setGeometry(placed);
    bringToFront(*popover_);
}

void AppDelegate::openDashboardWindow() {
    popover_->close();
    if (!dashboardWindow_) {
        dashboardWindow_ = makeView("qrc:/Ledeboard/dashboard/DashboardView.qml",
                                    {{QStringLiteral("settingsAvailable"), true}});
        if (QQuickItem *dashboard = dashboardWindow_->rootObject()) {
            connect(dashboard, SIGNAL(settingsRequested()), this, SLOT(openSettingsWindow()));
        }
        dashboardWindow_->setTitle(QStringLiteral("Ledeboard"));
        dashboardWindow_->setMinimumSize(dashboardMinimumSize);
        dashboardWindow_->resize(dashboardSize);
        centre(*dashboardWindow_);
        connect(dashboardWindow_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && windowMode_)
                QCoreApplication::quit();
        });
    }
    bringToFront(*dashboardWindow_);
}

void AppDelegate::openSettingsWindow() {
    popover_->close();
    if (!settingsWindow_) {
        settingsWindow_ = makeView("qrc:/Ledeboard/settings/SettingsView.qml");
        settingsWindow_->setTitle(QStringLiteral("Ledeboard Settings"));
        settingsWindow_->setMinimumSize(settingsSize);
        settingsWindow_->setMaximumSize(settingsSize);
        settingsWindow_->resize(settingsSize);
        centre(*settingsWindow_);
    }
    bringToFront(*settingsWindow_);
}
