#pragma once

#include <QQuickItem>
#include <QQuickView>
#include <QString>

#include <memory>

class DashboardController;

// A window showing one dashboard, the way the popover and the dashboard window host it.
class DashboardHost {
public:
    explicit DashboardHost(const QSize &size = {420, 640});

    QQuickView &window() { return *m_view; }
    QQuickItem *root() const { return m_view->rootObject(); }
    DashboardController &controller() const;

    // The first item below the root with that object name, or null.
    QQuickItem *find(const QString &objectName) const;
    // A visible item whose `text` property is `text`, or null.
    QQuickItem *findText(const QString &text) const;
    // Every item below the root with that object name, in tree order.
    QList<QQuickItem *> findAll(const QString &objectName) const;
    // The item with that object name once a person could click it: shown, its middle inside the
    // window and, in a menu or other popup, that popup done opening. Null until then.
    QQuickItem *clickable(const QString &objectName) const;

    // Shows the window and waits until it is exposed.
    bool show();
    void click(QQuickItem *item, QPointF at = {-1, -1});

private:
    std::unique_ptr<QQuickView> m_view;
};

// Loads a QML snippet (imports QtQuick and Ledeboard) into its own window.
std::unique_ptr<QQuickView> loadSnippet(const QByteArray &qml, const QSize &size = {300, 200});
