/*
 * Builds the shared store on the first call and keeps it until exit.
 */
#include "platform/UserDefaults.h"

#include "platform/SettingsUserDefaults.h"

namespace platform {

UserDefaults &standardUserDefaults() {
    static SettingsUserDefaults defaults;
    return defaults;
}

} // namespace platform
