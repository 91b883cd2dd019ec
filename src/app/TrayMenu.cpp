/*
 * Fills the tray's menu once, on construction, and moves each handler into the connection of its
 * own action, so the callbacks live as long as the menu does.
 */
#include "app/TrayMenu.h"

#include <QAction>

TrayMenu::TrayMenu(Handlers handlers) {
    const auto add = [this](const QString &text, std::function<void()> handler) {
        QAction *action = m_menu.addAction(text);
        QObject::connect(action, &QAction::triggered, &m_menu, [handler = std::move(handler)] {
            // Calling an empty std::function throws, so an entry whose handler was left unset does
            // nothing instead.
            if (handler)
                handler();
        });
    };
    add(QStringLiteral("Open Ledeboard"), std::move(handlers.open));
    add(QStringLiteral("New Story…"), std::move(handlers.newStory));
    add(QStringLiteral("Settings…"), std::move(handlers.settings));
    m_menu.addSeparator();
    add(QStringLiteral("Quit Ledeboard"), std::move(handlers.quit));
}

QList<QAction *> TrayMenu::entries() const {
    QList<QAction *> entries;
    for (QAction *action : m_menu.actions()) {
        if (!action->isSeparator())
            entries << action;
    }
    return entries;
}

void TrayMenu::showFor(const QPoint &position) {
    // popup() returns at once, without waiting for a choice.
    if (!m_menu.isVisible())
        m_menu.popup(position);
}
