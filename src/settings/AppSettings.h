#pragma once

#include "settings/AppAppearance.h"
#include "settings/AppTextSize.h"
#include "settings/AppTheme.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace platform {
class UserDefaults;
}

// Text size, colour theme and appearance, read from the user defaults once at creation and
// written at every assignment (also of the value already held). The views are dark when the
// appearance follows the desktop and the desktop prefers dark; the palette (SystemColors) and the
// theme's colours then take their dark variants, whose text reads as the light ones' does.
class AppSettings : public QObject {
    Q_OBJECT
    // For QML: raw values and derived values, all notifying with the field they follow.
    Q_PROPERTY(QString textSizeName READ textSizeName WRITE setTextSizeName NOTIFY textSizeChanged)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY textSizeChanged)
    // The scale of the smallest text size, the least a text that must shrink to fit goes to.
    Q_PROPERTY(double smallestFontScale READ smallestFontScale CONSTANT)
    Q_PROPERTY(QString themeName READ themeName WRITE setThemeName NOTIFY themeChanged)
    Q_PROPERTY(QColor accent READ accentColor NOTIFY themeChanged)
    Q_PROPERTY(QColor accentSecondary READ accentSecondaryColor NOTIFY themeChanged)
    // Text on a fill of the accent (a selected segment), and the beat chip's fill and text.
    Q_PROPERTY(QColor textOnAccent READ textOnAccent NOTIFY themeChanged)
    Q_PROPERTY(QColor chipFill READ chipFill NOTIFY themeChanged)
    Q_PROPERTY(QColor chipText READ chipText NOTIFY themeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY appearanceChanged)

public:
    explicit AppSettings(QObject *parent = nullptr);
    // Over the given user defaults, which must outlive the settings.
    explicit AppSettings(platform::UserDefaults &defaults, QObject *parent = nullptr);
    static AppSettings &shared();

    static inline const QString key = QStringLiteral("textSize.v1");
    static inline const QString themeKey = QStringLiteral("appTheme");
    static inline const QString appearanceKey = QStringLiteral("appearance");

    AppTextSize textSize() const;
    void setTextSize(AppTextSize size);
    AppTheme theme() const;
    void setTheme(AppTheme theme);
    AppAppearance appearance() const;
    void setAppearance(AppAppearance appearance);
    // What the desktop prefers, as last told (nothing is stored).
    void setDesktopPrefersDark(bool dark);
    // The views draw dark: the appearance follows a desktop that prefers dark.
    bool isDark() const;

    QString textSizeName() const;
    void setTextSizeName(const QString &rawValue); // unknown raw values are ignored
    double fontScale() const;                      // scale(textSize())
    static double smallestFontScale();             // scale(AppTextSize::small)
    QString themeName() const;
    void setThemeName(const QString &rawValue);
    QColor accentColor() const;
    QColor accentSecondaryColor() const;
    // The theme's colours; in the dark appearance lightened where needed to stand out (3:1)
    // from the dark card.
    // The dark label colour or white, whichever reads on the accent.
    QColor textOnAccent() const;
    // The accent at 15 % over the card (22 % over the dark one), opaque.
    QColor chipFill() const;
    // The accent, shaded darker (lighter on the dark card) where it alone would not read on the
    // chip's fill as small text.
    QColor chipText() const;

signals:
    void textSizeChanged();
    void themeChanged();
    void appearanceChanged();

private:
    platform::UserDefaults &m_defaults;
    AppTextSize m_textSize = AppTextSize::large;
    AppTheme m_theme = AppTheme::aurora;
    AppAppearance m_appearance = AppAppearance::light;
    bool m_desktopPrefersDark = false;
    bool m_dark = false;

    // Takes a change of `isDark` to the palette and tells the views.
    void updateDark();
};
