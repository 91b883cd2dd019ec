// The dark appearance, followed from a desktop that prefers it: the popover in two themes, the
// settings window and the capture panel.

#include "SceneRegistry.h"

#include "app/CaptureForm.h"
#include "app/CapturePanel.h"
#include "settings/AppSettings.h"
#include "ui/SystemColors.h"

#include <QApplication>
#include <QQuickItem>

namespace {

// The settings follow a desktop that prefers dark while it lives, then go back to light.
class DarkDesktop {
public:
    explicit DarkDesktop(AppTheme theme) {
        AppSettings &settings = AppSettings::shared();
        settings.setTheme(theme);
        settings.setAppearance(AppAppearance::followDesktop);
        settings.setDesktopPrefersDark(true);
        // The palette comes after the settings here and in the destructor. controlsPalette() takes
        // no argument, so it can only reflect state that is already in place when it is called.
        QApplication::setPalette(SystemColors::controlsPalette());
    }
    // Sets fixed values, not the ones the constructor found, so two of these must not overlap: the
    // first to end would turn both light. The theme stays as chosen until something else sets it,
    // as SceneContext::reset() does.
    ~DarkDesktop() {
        AppSettings &settings = AppSettings::shared();
        settings.setDesktopPrefersDark(false);
        settings.setAppearance(AppAppearance::light);
        QApplication::setPalette(SystemColors::controlsPalette());
    }
    DarkDesktop(const DarkDesktop &) = delete;
    DarkDesktop &operator=(const DarkDesktop &) = delete;
};

bool popover(SceneContext &context, AppTheme theme, const QString &fileName) {
    // Needs a name: a temporary would end with its own statement, before the window is loaded.
    // Declared ahead of the view, it is also destroyed after it, so the settings stay dark until
    // the window is gone.
    const DarkDesktop dark(theme);
    auto view =
        context.show(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")), {420, 640});
    return view && context.save(view.get(), fileName);
}

const SceneRegistration popoverDark("popover-dark", [](SceneContext &context) {
    return popover(context, AppTheme::aurora, QStringLiteral("popover-dark.png"));
});

const SceneRegistration popoverDarkMidnight("popover-dark-midnight", [](SceneContext &context) {
    return popover(context, AppTheme::midnight, QStringLiteral("popover-dark-midnight.png"));
});

const SceneRegistration settingsDark("settings-dark", [](SceneContext &context) {
    const DarkDesktop dark(AppTheme::sunset);
    auto view =
        context.show(QUrl(QStringLiteral("qrc:/Ledeboard/settings/SettingsView.qml")), {440, 440});
    return view && context.save(view.get(), QStringLiteral("settings-dark.png"));
});

const SceneRegistration capturePanelDark("capture-panel-dark", [](SceneContext &context) {
    const DarkDesktop dark(AppTheme::forest);
    // The panel is shared and outlives the scene, so the slug typed here would still be there for
    // the next scene that shows it.
    CapturePanel &panel = CapturePanel::shared();
    panel.show();
    CaptureForm &form = panel.form();
    form.setSlug(QStringLiteral("council-budget-vote"));
    SceneContext::settle();
    // Held in a variable so that the form is emptied and the panel closed even when saving fails.
    const bool saved = context.save(panel.panel(), QStringLiteral("capture-panel-dark.png"));
    form.setSlug(QString());
    panel.close();
    return saved;
});

} // namespace
