#pragma once

// The font scale that views see where no ancestor sets one (those outside the dashboard).
inline constexpr double defaultFontScale = 1.0;
