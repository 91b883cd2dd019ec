/*
 * Puts QML into a real window for the dashboard tests, then finds, checks and clicks items in it.
 * newView gives each window the same style, import path and resize mode; the host loads the
 * dashboard into one, loadSnippet loads QML passed as bytes. Searches start at the window's
 * content item and go down the visual tree. Show the window before clicking, as both clickable and
 * click work from laid-out positions.
 */
#include "DashboardHost.h"

#include "dashboard/DashboardController.h"
#include "support/Patience.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace {

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out) {
    if (item->objectName() == name)
        out << item;
    // Visual children, not QObject children: items that a view or a popup places in the window are
    // reached too.
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, name, out);
}

QQuickItem *withText(QQuickItem *item, const QString &text) {
    // An item without a `text` property reads as an empty string, so an empty `text` matches the
    // first visible item of that kind.
    if (item->isVisible() && item->property("text").toString() == text)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = withText(child, text))
            return found;
    return nullptr;
}

// A popup moves and sizes its items while it opens; they are where a click lands only once it
// says it is open. The item that frames a popup's content is owned by the popup.
bool popupsAroundAreOpen(const QQuickItem *item) {
    for (; item; item = item->parentItem()) {
        // A popup is no item, so the visual parents never lead to it; it is met as the QObject
        // parent of its frame.
        const QObject *owner = item->parent();
        if (owner && owner->inherits("QQuickPopup") && !owner->property("opened").toBool())
            return false;
    }
    return true;
}

std::unique_ptr<QQuickView> newView(const QSize &size) {
    // The style holds for the whole process and cannot change once a control is loaded.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    return view;
}

} // namespace

DashboardHost::DashboardHost(const QSize &size) : m_view(newView(size)) {
    m_view->setSource(QUrl(QStringLiteral("qrc:/Ledeboard/dashboard/DashboardView.qml")));
}

DashboardController &DashboardHost::controller() const {
    // Call only once root() is not null and holds a controller.
    return *root()->property("controller").value<DashboardController *>();
}

QQuickItem *DashboardHost::find(const QString &objectName) const {
    const QList<QQuickItem *> all = findAll(objectName);
    return all.isEmpty() ? nullptr : all.first();
}

QList<QQuickItem *> DashboardHost::findAll(const QString &objectName) const {
    QList<QQuickItem *> out;
    collect(m_view->contentItem(), objectName, out);
    return out;
}

QQuickItem *DashboardHost::clickable(const QString &objectName) const {
    QQuickItem *item = find(objectName);
    if (!item || !item->isVisible() || !popupsAroundAreOpen(item))
        return nullptr;
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // With a window 420 wide, an item at x 400 that is 100 wide has its middle at 450 and gives
    // null, though its left edge shows.
    return QRectF(QPointF(0, 0), m_view->size()).contains(middle) ? item : nullptr;
}

QQuickItem *DashboardHost::findText(const QString &text) const {
    return withText(m_view->contentItem(), text);
}

bool DashboardHost::show() {
    m_view->show();
    m_view->requestActivate();
    return QTest::qWaitForWindowExposed(m_view.get(), testsupport::patienceMs);
}

void DashboardHost::click(QQuickItem *item, QPointF at) {
    // Where an item is shown is known once the window has laid out what changed.
    QQuickTest::qWaitForPolish(m_view.get(), testsupport::patienceMs);
    // A negative x, as in the default (-1, -1), means the middle of the item; y is not looked at.
    if (at.x() < 0)
        at = QPointF(item->width() / 2, item->height() / 2);
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
}

std::unique_ptr<QQuickView> loadSnippet(const QByteArray &qml, const QSize &size) {
    auto view = newView(size);
    QQmlComponent component(view->engine());
    component.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Ledeboard.ui\n"
                      "import Ledeboard.settings\nimport Ledeboard.dashboard\n" +
                          qml,
                      QUrl(QStringLiteral("snippet.qml")));
    // QML that does not compile leaves the view without a root object, which is how a caller can
    // tell.
    view->setContent(QUrl(QStringLiteral("snippet.qml")), &component, component.create());
    return view;
}
