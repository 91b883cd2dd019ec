#pragma once

#include "app/CaptureForm.h"
#include "app/CapturePanelWindow.h"
#include "dashboard/NewStoryDraft.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

// The one capture panel of the run. The window is built on the first show() in the engine given
// by setEngine() or setEngineSource() (the application's one engine) and then only hidden and
// shown again, so the form keeps what was typed until a story is created.
class CapturePanel : public QObject {
    Q_OBJECT

public:
    // Gives the engine to build the window in when it is first needed, making it then if it
    // must; none where there is none.
    using EngineSource = std::function<QQmlEngine *()>;

    static CapturePanel &shared();

    // The engine the window is built in. The window built in the engine given before goes; the
    // owner of an engine sets another one (or none) before destroying it, and before the GUI
    // application ends (the panel object itself lives until the process ends).
    void setEngine(QQmlEngine *engine);
    // As setEngine(), with the engine asked for only when the window is first built.
    void setEngineSource(EngineSource source);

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
    void build(QQmlEngine &engine);
    void centre();
    void focusSlugField();

    CaptureForm m_form;
    EngineSource m_engine;
    QPointer<CapturePanelWindow> m_panel;
};
