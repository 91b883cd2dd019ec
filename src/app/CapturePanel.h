#pragma once

#include "app/CaptureForm.h"
#include "app/CapturePanelWindow.h"
#include "dashboard/NewStoryDraft.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The one capture panel of the run. The window is built on the first show() in the engine given
// by setEngine() (the application's one engine) and then only hidden and shown again, so the
// form keeps what was typed until a story is created.
class CapturePanel : public QObject {
    Q_OBJECT

public:
    static CapturePanel &shared();

    // The engine the window is built in. The window built in the engine given before goes; the
    // owner of an engine sets another one (or none) before destroying it, and before the GUI
    // application ends (the panel object itself lives until the process ends).
    void setEngine(QQmlEngine *engine);

    // Builds the panel on first use (never without an engine), centres it on its screen, brings it
    // to the front and puts the keyboard focus in the slug field.
    void show();
    // show(), with the form filled in from the draft (CaptureForm::fill).
    void show(const NewStoryDraft &draft);
    // Hides the panel if it exists.
    void close();

    // None until the first show().
    CapturePanelWindow *panel() const;
    CaptureForm &form();

signals:
    // The panel has been brought to the front.
    void shown();

private:
    CapturePanel() = default;
    void build();
    void centre();
    void focusSlugField();

    CaptureForm m_form;
    QPointer<QQmlEngine> m_engine;
    QPointer<CapturePanelWindow> m_panel;
};
