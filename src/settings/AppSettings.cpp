/*
 * Keeps the user's text size, theme and appearance, read from the user defaults when constructed
 * and written back by each setter before it signals the change. Whether the views are dark is
 * derived in updateDark() from the appearance and the desktop's preference, and passed on to
 * SystemColors. Accent and chip colours are worked out from the theme and that state at each call,
 * so views must ask again after a signal.
 */
#include "settings/AppSettings.h"

#include "platform/UserDefaults.h"
#include "ui/Contrast.h"
#include "ui/SystemColors.h"

namespace {

// A missing key and a text that names no value of E both give none, so the constructor's defaults
// cover either case.
template <typename E>
std::optional<E> stored(const platform::UserDefaults &defaults, const QString &key) {
    const auto text = defaults.text(key);
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

} // namespace

AppSettings::AppSettings(QObject *parent) : AppSettings(platform::standardUserDefaults(), parent) {}

// Does not call updateDark(): a stored followDesktop affects the dark state only once
// setDesktopPrefersDark() or setAppearance() is called.
AppSettings::AppSettings(platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults),
      m_textSize(stored<AppTextSize>(defaults, key).value_or(AppTextSize::large)),
      m_theme(stored<AppTheme>(defaults, themeKey).value_or(AppTheme::aurora)),
      m_appearance(stored<AppAppearance>(defaults, appearanceKey).value_or(AppAppearance::light)) {}

AppSettings &AppSettings::shared() {
    static AppSettings settings;
    return settings;
}

AppTextSize AppSettings::textSize() const {
    return m_textSize;
}

// Saves and signals even when the size is unchanged. The member is set first, so slots already
// read the new value.
void AppSettings::setTextSize(AppTextSize size) {
    m_textSize = size;
    m_defaults.setText(key, rawValue(size));
    emit textSizeChanged();
}

AppTheme AppSettings::theme() const {
    return m_theme;
}

void AppSettings::setTheme(AppTheme theme) {
    m_theme = theme;
    m_defaults.setText(themeKey, rawValue(theme));
    emit themeChanged();
}

AppAppearance AppSettings::appearance() const {
    return m_appearance;
}

void AppSettings::setAppearance(AppAppearance appearance) {
    m_appearance = appearance;
    m_defaults.setText(appearanceKey, rawValue(appearance));
    emit appearanceChanged();
    // If this flips the dark state, appearanceChanged is emitted a second time, now with isDark()
    // up to date.
    updateDark();
}

void AppSettings::setDesktopPrefersDark(bool dark) {
    // Remembered in the light appearance too, so a later switch to followDesktop takes effect at
    // once.
    m_desktopPrefersDark = dark;
    updateDark();
}

bool AppSettings::isDark() const {
    return m_dark;
}

void AppSettings::updateDark() {
    const bool dark = m_appearance == AppAppearance::followDesktop && m_desktopPrefersDark;
    if (dark == m_dark)
        return;
    m_dark = dark;
    // Must precede the signals, since slots that ask for colours read SystemColors::surface(). The
    // theme did not change, but its accents depend on m_dark, hence themeChanged as well.
    SystemColors::setDark(dark);
    emit appearanceChanged();
    emit themeChanged();
}

QString AppSettings::textSizeName() const {
    return rawValue(m_textSize);
}

// An unknown name is ignored: nothing is saved or signalled.
void AppSettings::setTextSizeName(const QString &rawValue) {
    if (const auto size = fromRawValue<AppTextSize>(rawValue))
        setTextSize(*size);
}

double AppSettings::fontScale() const {
    return scale(m_textSize);
}

double AppSettings::smallestFontScale() {
    return scale(AppTextSize::small);
}

QString AppSettings::themeName() const {
    return rawValue(m_theme);
}

void AppSettings::setThemeName(const QString &rawValue) {
    if (const auto theme = fromRawValue<AppTheme>(rawValue))
        setTheme(*theme);
}

QColor AppSettings::accentColor() const {
    return m_dark ? contrast::tintedUntilReadable(accent(m_theme), SystemColors::surface())
                  : accent(m_theme);
}

QColor AppSettings::accentSecondaryColor() const {
    return m_dark ? contrast::tintedUntilReadable(accentSecondary(m_theme), SystemColors::surface())
                  : accentSecondary(m_theme);
}

QColor AppSettings::textOnAccent() const {
    return SystemColors::textOn(accentColor());
}

QColor AppSettings::chipFill() const {
    return contrast::composite(SystemColors::withOpacity(accentColor(), m_dark ? 0.22 : 0.15),
                               SystemColors::surface());
}

// Measured against the chip's fill, not the surface, because the accent mixed into the fill brings
// it closer to the text's colour.
QColor AppSettings::chipText() const {
    return m_dark ? contrast::tintedUntilReadable(accentColor(), chipFill(), contrast::smallText)
                  : contrast::shadedUntilReadable(accentColor(), chipFill(), contrast::smallText);
}
