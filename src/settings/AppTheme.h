#pragma once

#include "story/EnumCases.h"

#include <QColor>

#include <cstdint>

enum class AppTheme : std::uint8_t { aurora, sunset, ocean, forest, dusk, rose, midnight };

template <> struct EnumCases<AppTheme> {
    static constexpr std::array all{AppTheme::aurora,  AppTheme::sunset, AppTheme::ocean,
                                    AppTheme::forest,  AppTheme::dusk,   AppTheme::rose,
                                    AppTheme::midnight};
    static constexpr std::array rawValues{"aurora", "sunset", "ocean",   "forest",
                                          "dusk",   "rose",   "midnight"};
    static constexpr std::array labels{"Aurora", "Sunset", "Ocean",   "Forest",
                                       "Dusk",   "Rose",   "Midnight"};
};

// An opaque sRGB colour with its components between 0 and 1, exactly as the theme defines them.
// QColor keeps 16 bits per component, so these are the values to compare with.
struct ThemeColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    friend bool operator==(const ThemeColor &, const ThemeColor &) = default;
};

ThemeColor accentComponents(AppTheme theme);
ThemeColor accentSecondaryComponents(AppTheme theme);

// Opaque sRGB colours.
QColor accent(AppTheme theme);
QColor accentSecondary(AppTheme theme);
