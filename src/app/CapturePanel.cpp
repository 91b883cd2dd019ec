/*
 * Keeps one form and at most one window, which is built when show() first finds an engine. The
 * form belongs to the panel object, not to the window, so its values survive when
 * setEngineSource() deletes the window.
 */
#include "app/CapturePanel.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

CapturePanel &CapturePanel::shared() {
    static CapturePanel instance;
    return instance;
}

CapturePanelWindow *CapturePanel::panel() const {
    return m_panel;
}

CaptureForm &CapturePanel::form() {
    return m_form;
}

void CapturePanel::setEngine(QQmlEngine *engine) {
    if (!engine) {
        setEngineSource({});
        return;
    }
    // The QPointer turns null when the engine is destroyed, so show() then returns without
    // building instead of using a dangling pointer.
    setEngineSource([held = QPointer<QQmlEngine>(engine)] { return held.data(); });
}

void CapturePanel::setEngineSource(EngineSource source) {
    // Deleting the window also nulls m_panel, which makes the next show() build again in the new
    // engine.
    delete m_panel;
    m_engine = std::move(source);
}

void CapturePanel::show() {
    if (!m_panel) {
        QQmlEngine *engine = m_engine ? m_engine() : nullptr;
        if (!engine)
            return;
        build(*engine);
    }
    centre();
    m_panel->show();
    m_panel->raise();
    m_panel->requestActivate();
    focusSlugField();
    emit shown();
}

void CapturePanel::show(const NewStoryDraft &draft) {
    m_form.fill(draft.slug, draft.status, draft.beat);
    show();
}

void CapturePanel::close() {
    if (m_panel)
        m_panel->close();
}

void CapturePanel::build(QQmlEngine &engine) {
    m_panel = new CapturePanelWindow(&engine);
    QPointer<CapturePanel> self(this);
    m_panel->onCancel = [self] {
        if (self)
            self->close();
    };
    // build() can run again for a later window while form and panel stay the same; a unique
    // connection avoids a second close() per request.
    connect(&m_form, &CaptureForm::closeRequested, this, &CapturePanel::close,
            Qt::UniqueConnection);
    // Must come before setSource(), which creates the root object.
    m_panel->setInitialProperties({{QStringLiteral("form"), QVariant::fromValue(&m_form)}});
    m_panel->setSource(QUrl(QStringLiteral("qrc:/Ledeboard/app/CapturePanelView.qml")));
}

void CapturePanel::centre() {
    const QScreen *screen = m_panel->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    m_panel->setPosition(area.center() - QPoint(m_panel->width() / 2, m_panel->height() / 2));
}

void CapturePanel::focusSlugField() {
    if (QQuickItem *root = m_panel->rootObject()) {
        if (auto *field = root->findChild<QQuickItem *>(QStringLiteral("slugField")))
            field->forceActiveFocus();
    }
}
