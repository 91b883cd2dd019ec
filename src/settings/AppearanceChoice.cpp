/*
 * Presents the shared settings' appearance as a list index and keeps no copy, so a change made
 * elsewhere reaches the view through the forwarded signal.
 */
#include "settings/AppearanceChoice.h"

#include "settings/AppAppearance.h"
#include "settings/AppSettings.h"

AppearanceChoice::AppearanceChoice(QObject *parent) : QObject(parent) {
    connect(&AppSettings::shared(), &AppSettings::appearanceChanged, this,
            &AppearanceChoice::currentIndexChanged);
}

QStringList AppearanceChoice::labels() {
    QStringList labels;
    for (AppAppearance appearance : allCases<AppAppearance>())
        labels << label(appearance);
    return labels;
}

int AppearanceChoice::currentIndex() const {
    // The enumerator's number serves as the index, so it must match the position in allCases,
    // which setCurrentIndex uses the other way.
    return static_cast<int>(AppSettings::shared().appearance());
}

void AppearanceChoice::setCurrentIndex(int index) {
    const auto &appearances = allCases<AppAppearance>();
    if (index < 0 || index >= static_cast<int>(appearances.size()))
        return;
    AppSettings::shared().setAppearance(appearances[static_cast<std::size_t>(index)]);
}
