#include "settings/AppSettings.h"

#include "platform/UserDefaults.h"

namespace {

template <typename E>
std::optional<E> stored(const platform::UserDefaults &defaults, const QString &key) {
    const auto text = defaults.text(key);
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

} // namespace

AppSettings::AppSettings(QObject *parent) : AppSettings(platform::standardUserDefaults(), parent) {}

AppSettings::AppSettings(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), defaults_(defaults),
      textSize_(stored<AppTextSize>(defaults, key).value_or(AppTextSize::large)),
      theme_(stored<AppTheme>(defaults, themeKey).value_or(AppTheme::aurora)) {}

AppSettings &AppSettings::shared() {
    static AppSettings settings;
    return settings;
}

AppTextSize AppSettings::textSize() const {
    return textSize_;
}

void AppSettings::setTextSize(AppTextSize size) {
    textSize_ = size;
    defaults_.setText(key, rawValue(size));
    emit textSizeChanged();
}

AppTheme AppSettings::theme() const {
    return theme_;
}

void AppSettings::setTheme(AppTheme theme) {
    theme_ = theme;
    defaults_.setText(themeKey, rawValue(theme));
    emit themeChanged();
}

QString AppSettings::textSizeName() const {
    return rawValue(textSize_);
}

void AppSettings::setTextSizeName(const QString &rawValue) {
    if (const auto size = fromRawValue<AppTextSize>(rawValue))
        setTextSize(*size);
}

double AppSettings::fontScale() const {
    return scale(textSize_);
}

QString AppSettings::themeName() const {
    return rawValue(theme_);
}

void AppSettings::setThemeName(const QString &rawValue) {
    if (const auto theme = fromRawValue<AppTheme>(rawValue))
        setTheme(*theme);
}

QColor AppSettings::accentColor() const {
    return accent(theme_);
}

QColor AppSettings::accentSecondaryColor() const {
    return accentSecondary(theme_);
}
