/*
 * Gives each text size its font scale; a value outside the four enumerators falls through to
 * defaultFontScale.
 */
#include "settings/AppTextSize.h"

double scale(AppTextSize size) {
    switch (size) {
    case AppTextSize::small:
        return 0.9;
    case AppTextSize::medium:
        return 1.0;
    case AppTextSize::large:
        return 1.2;
    case AppTextSize::extraLarge:
        return 1.45;
    }
    return defaultFontScale;
}
