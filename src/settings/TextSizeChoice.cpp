/*
 * Translates between the shared settings' text size and a segment index; the index is computed at
 * each read, and textSizeChanged is passed on as currentIndexChanged.
 */
#include "settings/TextSizeChoice.h"

#include "settings/AppSettings.h"
#include "settings/AppTextSize.h"

TextSizeChoice::TextSizeChoice(QObject *parent) : QObject(parent) {
    connect(&AppSettings::shared(), &AppSettings::textSizeChanged, this,
            &TextSizeChoice::currentIndexChanged);
}

QStringList TextSizeChoice::labels() {
    QStringList labels;
    for (AppTextSize size : allCases<AppTextSize>())
        labels << label(size);
    return labels;
}

int TextSizeChoice::currentIndex() const {
    return static_cast<int>(AppSettings::shared().textSize());
}

void TextSizeChoice::setCurrentIndex(int index) {
    const auto &sizes = allCases<AppTextSize>();
    // The range check precedes the cast, where -1 would turn into a huge index.
    if (index < 0 || index >= static_cast<int>(sizes.size()))
        return;
    AppSettings::shared().setTextSize(sizes[static_cast<std::size_t>(index)]);
}
