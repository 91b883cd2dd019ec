/*
 * Defines the text sizes and their parallel case tables, whose order must match the enumerators
 * because TextSizeChoice casts a size straight to its index in `all`.
 */
#pragma once

#include "story/EnumCases.h"
#include "ui/FontScale.h"

#include <cstdint>

enum class AppTextSize : std::uint8_t { small, medium, large, extraLarge };

template <> struct EnumCases<AppTextSize> {
    static constexpr std::array all{AppTextSize::small, AppTextSize::medium, AppTextSize::large,
                                    AppTextSize::extraLarge};
    static constexpr std::array rawValues{"small", "medium", "large", "extraLarge"};
    static constexpr std::array labels{"Small", "Medium", "Large", "Extra Large"};
};

// 0.9, 1.0, 1.2, 1.45
double scale(AppTextSize size);
