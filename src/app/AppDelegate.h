#pragma once

#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {
class TrayHostWatcher;
}

class ChangeFollower;
class LibraryWatcher;
class PopoverWindow;
class QQuickView;
class QWindow;
class TrayIconTint;
class TrayMenu;
class TrayToolTip;
class ViewEngine;

// Turns the program into a tray utility: owns the tray icon, the popover under it and the one
// dashboard and settings window, and starts the global hot key. The popover, each window and the
// capture panel are made in the views' engine on first use, which makes the engine; until then
// the tray icon alone costs little memory. They are kept after they are closed, so there is
// never more than one of each.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(ViewEngine &views, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Where the delegate learns whether a tray host is there: the session's own watcher unless
    // another is given before launch finishes.
    void setTrayHostWatcher(std::unique_ptr<platform::TrayHostWatcher> watcher);
    // How long the popover is kept after it was closed (five minutes unless set): then it goes,
    // with the views' engine when no other view was made, and the memory they held is given
    // back. The next showing makes them again.
    void setPopoverKeptFor(std::chrono::milliseconds time);

    // The launch sequence, which starts the first read of Bear's data (on the reading thread),
    // so that the tray icon's tooltip has its counts from the start.
    void applicationDidFinishLaunching();
    // Follows the files of the library in use (again, after a switch to another).
    void watchLibrary();

    QSystemTrayIcon *statusItem() const { return m_statusItem.get(); }
    // None until the popover is first shown.
    QQuickView *popover() const;
    QQuickView *dashboardWindow() const { return m_dashboardWindow.get(); }
    QQuickView *settingsWindow() const { return m_settingsWindow.get(); }
    // The tray icon's menu, given to the icon when it is created.
    TrayMenu &trayMenu() const { return *m_trayMenu; }

public slots:
    void togglePopover();
    // Shows the popover under the tray icon (it stays if shown); without a tray icon, the
    // dashboard window.
    void openPopover();
    // What a click on the tray icon does: the left button (Trigger) toggles the popover; a
    // right-click, or a StatusNotifierItem host's request for the context menu, shows the menu.
    void statusItemActivated(QSystemTrayIcon::ActivationReason reason);
    void openDashboardWindow();
    void openSettingsWindow();

private:
    void setupStatusItem();
    void createStatusItem();
    // The popover with its content, made when it is first shown.
    void makePopover();
    void closePopover();
    void popoverVisibilityChanged(bool visible);
    // Destroys the hidden popover, and the engine when no view is left in it.
    void releasePopover();
    void trayHostAppeared();
    // `pointer`: where the click on the icon was, when the popover is opened by one.
    void togglePopoverAt(std::optional<QPoint> pointer);
    void showPopover(std::optional<QPoint> pointer);
    // Opens the settings window or the capture panel when a dashboard inside `content` asks.
    void answerDashboardRequests(QObject &content);
    // Follows Bear's changes while `window` is on screen.
    void followWhileVisible(QWindow &window);
    std::unique_ptr<QQuickView> makeView(const char *qmlPath,
                                         const QVariantMap &initialProperties = {});

    ViewEngine &m_views;
    std::unique_ptr<platform::TrayHostWatcher> m_trayHosts;
    std::unique_ptr<TrayMenu> m_trayMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<TrayToolTip> m_toolTip;
    std::unique_ptr<TrayIconTint> m_tint;
    // Runs while the popover is made and hidden.
    QTimer m_popoverRest;
    std::unique_ptr<PopoverWindow> m_popover;
    std::unique_ptr<QQuickView> m_dashboardWindow;
    std::unique_ptr<QQuickView> m_settingsWindow;
    // Without a tray host the dashboard window is the program, and closing it quits.
    bool m_windowMode = false;
    // Declared after the windows: gone before them, it hears none of their last signals.
    std::unique_ptr<LibraryWatcher> m_libraryWatcher;
    std::unique_ptr<ChangeFollower> m_changeFollower;
};
