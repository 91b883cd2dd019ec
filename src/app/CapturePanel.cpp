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
    if (engine == m_engine)
        return;
    delete m_panel;
    m_engine = engine;
}

void CapturePanel::show() {
    if (!m_panel) {
        if (!m_engine)
            return;
        build();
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

void CapturePanel::build() {
    m_panel = new CapturePanelWindow(m_engine);
    QPointer<CapturePanel> self(this);
    m_panel->onCancel = [self] {
        if (self)
            self->close();
    };
    connect(&m_form, &CaptureForm::closeRequested, this, &CapturePanel::close,
            Qt::UniqueConnection);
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
