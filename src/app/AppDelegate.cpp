#include "app/AppDelegate.h"

#include "app/CapturePanel.h"
#include "app/PopoverRequests.h"
#include "app/PopoverWindow.h"
#include "app/TrayIconTint.h"
#include "app/TrayMenu.h"
#include "app/TrayToolTip.h"
#include "app/ViewEngine.h"
#include "dashboard/DashboardController.h"
#include "platform/desktop/PopoverPlacement.h"
#include "platform/desktop/TrayColorsWatcher.h"
#include "platform/desktop/TrayHostWatcher.h"
#include "shortcuts/GlobalHotKeyManager.h"
#include "shortcuts/ShortcutsStore.h"
#include "store/ChangeFollower.h"
#include "store/LedeboardModel.h"
#include "store/LibraryWatcher.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr QSize popoverSize(420, 640);
// On a small screen the popover is shrunk to fit, down to this.
constexpr QSize popoverMinimumSize(320, 320);
constexpr QSize dashboardSize(480, 680);
constexpr QSize dashboardMinimumSize(360, 420);
constexpr QSize settingsSize(440, 440);
constexpr qint64 closingClickMs = 300;
constexpr std::chrono::minutes popoverKeptFor(5);
// Titled, closable, minimisable and resizable.
constexpr Qt::WindowFlags dashboardWindowFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
    Qt::WindowCloseButtonHint;
// Titled and closable only: no minimise or maximise button (its size is fixed as well).
constexpr Qt::WindowFlags settingsWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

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

AppDelegate::AppDelegate(ViewEngine &views, QObject *parent)
    : QObject(parent), m_views(views), m_trayMenu(std::make_unique<TrayMenu>(TrayMenu::Handlers{
                                           .open = [this] { openPopover(); },
                                           .newStory = [] { CapturePanel::shared().show(); },
                                           .settings = [this] { openSettingsWindow(); },
                                           .quit = [] { QCoreApplication::quit(); }})) {
    // Transient: the popover goes when the capture panel opens as when either window does.
    connect(&CapturePanel::shared(), &CapturePanel::shown, this, &AppDelegate::closePopover);
    CapturePanel::shared().setEngineSource([&views] { return &views.engine(); });
    m_popoverRest.setSingleShot(true);
    m_popoverRest.setInterval(popoverKeptFor);
    connect(&m_popoverRest, &QTimer::timeout, this, &AppDelegate::releasePopover);
}

AppDelegate::~AppDelegate() {
    // A window emits visibleChanged as it is destroyed: this no longer hears it.
    if (m_popover)
        m_popover->disconnect(this);
    CapturePanel::shared().setEngine(nullptr);
}

QQuickView *AppDelegate::popover() const {
    return m_popover.get();
}

void AppDelegate::setTrayHostWatcher(std::unique_ptr<platform::TrayHostWatcher> watcher) {
    m_trayHosts = std::move(watcher);
}

void AppDelegate::setPopoverKeptFor(std::chrono::milliseconds time) {
    m_popoverRest.setInterval(time);
}

std::unique_ptr<QQuickView> AppDelegate::makeView(const char *qmlPath,
                                                  const QVariantMap &initialProperties) {
    auto view = std::make_unique<QQuickView>(&m_views.engine(), nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::white);
    view->setInitialProperties(initialProperties);
    view->setSource(QUrl(QString::fromLatin1(qmlPath)));
    return view;
}

void AppDelegate::applicationDidFinishLaunching() {
    // The library is known by now (the sample library is chosen before launch finishes).
    m_changeFollower = std::make_unique<ChangeFollower>(LedeboardModel::shared());
    watchLibrary();
    if (m_popover)
        followWhileVisible(*m_popover);
    if (m_dashboardWindow)
        followWhileVisible(*m_dashboardWindow);
    GlobalHotKeyManager::shared().onFire = [] { CapturePanel::shared().show(); };
    DashboardController::setNewStoryHandler(
        [](const NewStoryDraft &draft) { CapturePanel::shared().show(draft); });
    GlobalHotKeyManager::shared().registerHotkey(
        ShortcutsStore::shared().hotkey(HotkeyAction::globalNewStory));
    setupStatusItem();
    LedeboardModel::shared().requestRefresh();
}

void AppDelegate::watchLibrary() {
    m_libraryWatcher = std::make_unique<LibraryWatcher>(BearDatabase::databasePath());
    connect(m_libraryWatcher.get(), &LibraryWatcher::changed, m_changeFollower.get(),
            &ChangeFollower::libraryChanged);
}

void AppDelegate::setupStatusItem() {
    if (!m_trayHosts)
        m_trayHosts = platform::systemTrayHostWatcher();
    connect(m_trayHosts.get(), &platform::TrayHostWatcher::hostAppeared, this,
            &AppDelegate::trayHostAppeared);
    if (m_trayHosts->isHostPresent()) {
        createStatusItem();
        return;
    }
    // Without a tray there would be no way in: the dashboard window stands in for it, and
    // closing it ends the program, until a tray host appears. It opens once the event loop runs.
    m_windowMode = true;
    QTimer::singleShot(0, this, &AppDelegate::openDashboardWindow);
}

void AppDelegate::trayHostAppeared() {
    if (m_statusItem) {
        // A host that restarted has forgotten the icon: hand it over again.
        m_statusItem->hide();
        m_statusItem->show();
        return;
    }
    createStatusItem();
    m_windowMode = false;
}

void AppDelegate::makePopover() {
    if (m_popover)
        return;
    m_popover = std::make_unique<PopoverWindow>(&m_views.engine());
    m_popover->resize(popoverSize);
    connect(m_popover.get(), &QWindow::visibleChanged, this,
            &AppDelegate::popoverVisibilityChanged);
    if (m_changeFollower)
        followWhileVisible(*m_popover);
    m_popover->setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")));
    if (QQuickItem *content = m_popover->rootObject()) {
        if (auto *requests = content->findChild<PopoverRequests *>())
            connect(requests, &PopoverRequests::openWindowRequested, this,
                    &AppDelegate::openDashboardWindow);
        answerDashboardRequests(*content);
    }
}

void AppDelegate::createStatusItem() {
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    // With a menu the item advertises one to StatusNotifierItem hosts, and an XEmbed tray shows
    // it on a right click.
    m_statusItem->setContextMenu(&m_trayMenu->menu());
    m_tint = std::make_unique<TrayIconTint>(*m_statusItem, platform::systemTrayColorsWatcher());
    m_toolTip = std::make_unique<TrayToolTip>(LedeboardModel::shared(), *m_statusItem);
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this,
            &AppDelegate::statusItemActivated);
    m_statusItem->show();
}

void AppDelegate::statusItemActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger)
        togglePopoverAt(QCursor::pos());
    else if (reason == QSystemTrayIcon::Context)
        m_trayMenu->showFor(QCursor::pos());
}

void AppDelegate::togglePopover() {
    togglePopoverAt(std::nullopt);
}

void AppDelegate::openPopover() {
    if (!m_statusItem) {
        openDashboardWindow();
        return;
    }
    if (m_popover && m_popover->isVisible())
        return;
    LedeboardModel::shared().requestRefresh();
    showPopover(QCursor::pos());
}

void AppDelegate::togglePopoverAt(std::optional<QPoint> pointer) {
    if (!m_statusItem)
        return;
    if (m_popover && m_popover->isVisible()) {
        m_popover->close();
        return;
    }
    // A click on the icon while the popover is shown closes the popover as a click outside it,
    // and then reaches the icon too: that click must not open it again.
    if (m_popover && m_popover->dismissedWithin(closingClickMs))
        return;
    // The popover shows the last list at once; the read brings the new one when it completes.
    LedeboardModel::shared().requestRefresh();
    showPopover(pointer);
}

void AppDelegate::popoverVisibilityChanged(bool visible) {
    if (visible)
        m_popoverRest.stop();
    else
        m_popoverRest.start();
}

void AppDelegate::releasePopover() {
    if (!m_popover || m_popover->isVisible())
        return;
    m_popover->disconnect(this);
    m_popover.reset();
    if (!m_dashboardWindow && !m_settingsWindow && !CapturePanel::shared().panel())
        m_views.release();
#ifdef __GLIBC__
    // What the scene and the engine freed goes back to the system rather than staying in the
    // allocator's free lists.
    malloc_trim(0);
#endif
}

void AppDelegate::closePopover() {
    if (m_popover)
        m_popover->close();
}

void AppDelegate::showPopover(std::optional<QPoint> pointer) {
    makePopover();
    // Under the tray icon; where the tray does not say where its icon is, next to the click, or
    // at the top-right of the screen when it was not opened by a click.
    const QRect icon = m_statusItem->geometry();
    QScreen *screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen && pointer)
        screen = QGuiApplication::screenAt(*pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect placed =
        platform::popoverGeometry(popoverSize, popoverMinimumSize,
                                  {screen->geometry(), screen->availableGeometry(), icon, pointer});
    m_popover->setScreen(screen);
    m_popover->setGeometry(placed);
    bringToFront(*m_popover);
}

void AppDelegate::openDashboardWindow() {
    closePopover();
    if (!m_dashboardWindow) {
        m_dashboardWindow = makeView("qrc:/Ledeboard/dashboard/DashboardView.qml",
                                     {{QStringLiteral("settingsAvailable"), true}});
        if (QQuickItem *dashboard = m_dashboardWindow->rootObject())
            answerDashboardRequests(*dashboard);
        m_dashboardWindow->setFlags(dashboardWindowFlags);
        m_dashboardWindow->setTitle(QStringLiteral("Ledeboard"));
        m_dashboardWindow->setMinimumSize(dashboardMinimumSize);
        m_dashboardWindow->resize(dashboardSize);
        centre(*m_dashboardWindow);
        if (m_changeFollower)
            followWhileVisible(*m_dashboardWindow);
        connect(m_dashboardWindow.get(), &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && m_windowMode)
                QCoreApplication::quit();
        });
    }
    bringToFront(*m_dashboardWindow);
}

void AppDelegate::answerDashboardRequests(QObject &content) {
    for (DashboardController *dashboard : content.findChildren<DashboardController *>()) {
        connect(dashboard, &DashboardController::settingsRequested, this,
                &AppDelegate::openSettingsWindow);
        connect(dashboard, &DashboardController::newStoryRequested, this,
                [] { CapturePanel::shared().show(); });
    }
}

void AppDelegate::followWhileVisible(QWindow &window) {
    connect(&window, &QWindow::visibleChanged, m_changeFollower.get(),
            [follower = m_changeFollower.get(), &window](bool visible) {
                follower->setDashboardVisible(&window, visible);
            });
    m_changeFollower->setDashboardVisible(&window, window.isVisible());
}

void AppDelegate::openSettingsWindow() {
    closePopover();
    if (!m_settingsWindow) {
        m_settingsWindow = makeView("qrc:/Ledeboard/settings/SettingsView.qml");
        m_settingsWindow->setFlags(settingsWindowFlags);
        m_settingsWindow->setTitle(QStringLiteral("Ledeboard Settings"));
        m_settingsWindow->setMinimumSize(settingsSize);
        m_settingsWindow->setMaximumSize(settingsSize);
        m_settingsWindow->resize(settingsSize);
        centre(*m_settingsWindow);
    }
    bringToFront(*m_settingsWindow);
}
