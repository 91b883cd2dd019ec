#pragma once

#include <QMenu>
#include <QPoint>

#include <functional>

class QAction;

// The tray icon's menu: "Open Ledeboard", "New Story…", "Settings…" and, after a separator,
// "Quit Ledeboard", each running its handler. An XEmbed tray shows it on a right click by itself;
// a StatusNotifierItem host either draws it from the exported menu or asks the item for its
// context menu, which `showFor` answers.
class TrayMenu {
public:
    struct Handlers {
        std::function<void()> open;
        std::function<void()> newStory;
        std::function<void()> settings;
        std::function<void()> quit;
    };

    explicit TrayMenu(Handlers handlers);
    TrayMenu(const TrayMenu &) = delete;
    TrayMenu &operator=(const TrayMenu &) = delete;

    QMenu &menu() { return m_menu; }
    // The entries, top to bottom, without the separator.
    QList<QAction *> entries() const;
    // Shows the menu at `position` unless it is already shown (the tray showed it itself).
    void showFor(const QPoint &position);

private:
    QMenu m_menu;
};
