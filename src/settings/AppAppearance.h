#pragma once

#include "story/EnumCases.h"

#include <cstdint>

// Whether the views draw in the light appearance always, or follow the desktop's preference for
// a dark one.
enum class AppAppearance : std::uint8_t { light, followDesktop };

template <> struct EnumCases<AppAppearance> {
    static constexpr std::array all{AppAppearance::light, AppAppearance::followDesktop};
    static constexpr std::array rawValues{"light", "followDesktop"};
    static constexpr std::array labels{"Light", "Follow the desktop"};
};
