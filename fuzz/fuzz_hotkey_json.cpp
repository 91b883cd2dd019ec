// The stored shortcut map: any bytes either decode to a map or to nothing, and a decoded map is
// written back in a form that reads again as the same map.

#include "FuzzText.h"

#include "shortcuts/HotkeyJson.h"

#include <cstddef>
#include <cstdint>

using fuzztext::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray stored(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto decoded = decodeHotkeys(stored);
    if (!decoded)
        return 0;
    const QByteArray written = encodeHotkeys(*decoded);
    const auto again = decodeHotkeys(written);
    require(again.has_value() && *again == *decoded);
    require(encodeHotkeys(*again) == written);
    return 0;
}
