#pragma once

#include "data/EnumCases.h"

#include <QColor>

#include <cstdint>

enum class AppTheme : std::uint8_t { aurora, sunset, ocean, forest, dusk, rose, midnight };

template <> struct EnumCases<AppTheme> {
    static constexpr std::array all{AppTheme::aurora, AppTheme::sunset, AppTheme::ocean,
                                    AppTheme::forest, AppTheme::dusk,   AppTheme::rose,
                                    AppTheme::midnight};
    static constexpr std::array rawValues{"aurora", "sunset", "ocean",   "forest",
                                          "dusk",   "rose",   "midnight"};
    static constexpr std::array labels{"Aurora", "Sunset", "Ocean",   "Forest",
                                       "Dusk",   "Rose",   "Midnight"};
};

// Opaque sRGB colours.
QColor accent(AppTheme theme);
QColor accentSecondary(AppTheme theme);
