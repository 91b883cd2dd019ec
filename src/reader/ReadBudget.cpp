#include "reader/ReadBudget.h"

#include <QString>
#include <QtGlobal>

#include <cmath>

namespace readbudget {

std::optional<std::chrono::milliseconds> fromText(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed == u"none")
        return unlimited;
    bool isNumber = false;
    const double seconds = trimmed.toDouble(&isNumber);
    // A budget past a year is no limit in practice; the bound keeps the conversion exact.
    constexpr double longest = 365.0 * 24 * 3600;
    if (!isNumber || !std::isfinite(seconds) || seconds < 0 || seconds > longest)
        return std::nullopt;
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

std::optional<std::chrono::milliseconds> fromEnvironment() {
    return fromText(qEnvironmentVariable(variable));
}

} // namespace readbudget
