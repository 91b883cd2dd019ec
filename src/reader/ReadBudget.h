#pragma once

#include <QStringView>

#include <chrono>
#include <optional>

// How long one read of Bear's data may take, as a person or a test sets it for a process: the
// environment variable LEDEBOARD_READ_LIMIT, a number of seconds or "none".
namespace readbudget {

inline constexpr char variable[] = "LEDEBOARD_READ_LIMIT";

// The budget that stands for no limit at all.
inline constexpr std::chrono::milliseconds unlimited = std::chrono::milliseconds::max();

// The budget `text` names: a number of seconds that is not negative (decimals allowed, whole
// milliseconds kept), or "none" for `unlimited`; none for anything else, empty text included.
std::optional<std::chrono::milliseconds> fromText(QStringView text);

// The budget the environment variable names, if it names one.
std::optional<std::chrono::milliseconds> fromEnvironment();

} // namespace readbudget
