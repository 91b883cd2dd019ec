// The tray popover's content, the capture panel with a story half typed, and the settings
// window idle (at the default and the largest text size) and recording a shortcut.

#include "SceneRegistry.h"

#include "app/CaptureForm.h"
#include "app/CapturePanel.h"
#include "platform/UrlOpener.h"
#include "settings/AppSettings.h"
#include "shortcuts/ShortcutsStore.h"

#include "support/Clicks.h"
#include "support/QuickItems.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>

namespace {

const SceneRegistration popover("popover", [](SceneContext &context) {
    auto view =
        context.show(QUrl(QStringLiteral("qrc:/Ledeboard/app/MenuBarContent.qml")), {420, 640});
    return view && context.save(view.get(), QStringLiteral("popover.png"));
});

const SceneRegistration capturePanel("capture-panel", [](SceneContext &context) {
    CapturePanel &panel = CapturePanel::shared();
    panel.show();
    CaptureForm &form = panel.form();
    form.setSlug(QStringLiteral("council-budget-vote"));
    form.setStatusIndex(0);
    form.setBeatIndex(CaptureForm::beatLabels().indexOf(QStringLiteral("UK-Politics")));
    SceneContext::settle();
    const bool saved = context.save(panel.panel(), QStringLiteral("capture-panel.png"));
    form.setSlug(QString());
    form.setStatusIndex(1);
    form.setBeatIndex(0);
    panel.close();
    return saved;
});

// The beat list open over the form, the panel at its own size.
const SceneRegistration capturePanelBeats("capture-panel-beats", [](SceneContext &context) {
    CapturePanel &panel = CapturePanel::shared();
    panel.show();
    QQuickItem *picker =
        testsupport::findItem(panel.panel()->contentItem(), QStringLiteral("beatPicker"));
    QObject *list = picker ? picker->property("popup").value<QObject *>() : nullptr;
    if (!list || !QMetaObject::invokeMethod(list, "open"))
        return false;
    SceneContext::settle();
    const bool saved = context.save(panel.panel(), QStringLiteral("capture-panel-beats.png"));
    QMetaObject::invokeMethod(list, "close");
    panel.close();
    return saved;
});

// The create could not be handed over: the panel stays with its form and says why.
const SceneRegistration
    capturePanelSendFailed("capture-panel-send-failed", [](SceneContext &context) {
        CapturePanel &panel = CapturePanel::shared();
        panel.show();
        CaptureForm &form = panel.form();
        form.setSlug(QStringLiteral("council-budget-vote"));
        form.setBeatIndex(CaptureForm::beatLabels().indexOf(QStringLiteral("UK-Politics")));
        const platform::UrlHandler previous = platform::urlHandler();
        platform::setUrlHandler([](const QUrl &url) {
            return platform::UrlOpenResult{platform::UrlOpenResult::Outcome::noHandler,
                                           url.toEncoded().size(), 0};
        });
        form.create();
        // The story is sent once the template has been read.
        SceneContext::settleUntil([&] { return form.notice()->isShown(); });
        platform::setUrlHandler(previous);
        const bool saved =
            context.save(panel.panel(), QStringLiteral("capture-panel-send-failed.png"));
        form.notice()->dismiss();
        form.setSlug(QString());
        form.setBeatIndex(0);
        panel.close();
        return saved;
    });

using testsupport::findItem;

void scrollToEnd(QQuickView &view);

std::unique_ptr<QQuickView> showSettings(SceneContext &context) {
    return context.show(QUrl(QStringLiteral("qrc:/Ledeboard/settings/SettingsView.qml")),
                        {440, 440});
}

const SceneRegistration settings("settings", [](SceneContext &context) {
    auto view = showSettings(context);
    return view && context.save(view.get(), QStringLiteral("settings.png"));
});

// The largest text size changes nothing here: the swatches still share one row, and the
// scroll bar shows that the shortcuts lie further down.
const SceneRegistration settingsExtraLarge("settings-xl", [](SceneContext &context) {
    AppSettings::shared().setTextSize(AppTextSize::extraLarge);
    auto view = showSettings(context);
    return view && context.save(view.get(), QStringLiteral("settings-xl.png"));
});

const SceneRegistration settingsRecording("settings-recording", [](SceneContext &context) {
    auto view = showSettings(context);
    if (!view)
        return false;
    scrollToEnd(*view);
    SceneContext::settle();
    QQuickItem *recorder =
        findItem(view->contentItem(), QStringLiteral("recorder:Refresh from Bear"));
    if (!testsupport::clickCentre(recorder))
        return false;
    SceneContext::settle();
    return recorder->property("recording").toBool() &&
           context.save(view.get(), QStringLiteral("settings-recording.png"));
});

// The form scrolled to its end, where the shortcuts are.
void scrollToEnd(QQuickView &view) {
    for (QQuickItem *item : view.contentItem()->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickFlickable")) {
            const qreal end = item->property("contentHeight").toReal() - item->height();
            item->setProperty("contentY", std::max(0.0, end));
            return;
        }
    }
}

// Two actions holding the same combination, a third one cleared: both shared rows are marked.
const SceneRegistration
    settingsSharedShortcut("settings-shared-shortcut", [](SceneContext &context) {
        ShortcutsStore &store = ShortcutsStore::shared();
        const Hotkey commandShiftK{QStringLiteral("k"), true, false, false, true};
        store.setHotkey(commandShiftK, HotkeyAction::newStory);
        store.setHotkey(commandShiftK, HotkeyAction::viewInProgress);
        store.clear(HotkeyAction::refresh);
        auto view = showSettings(context);
        bool saved = false;
        if (view) {
            scrollToEnd(*view);
            saved = context.save(view.get(), QStringLiteral("settings-shared-shortcut.png"));
        }
        for (const HotkeyAction action :
             {HotkeyAction::newStory, HotkeyAction::viewInProgress, HotkeyAction::refresh})
            store.resetToDefault(action);
        return saved;
    });

} // namespace
