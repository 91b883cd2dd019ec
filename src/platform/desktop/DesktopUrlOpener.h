#pragma once

namespace platform {

// Makes platform::openUrl hand URLs to QDesktopServices::openUrl (which honours handlers
// registered with QDesktopServices::setUrlHandler) while a GUI application runs.
void openUrlsWithDesktopServices();

} // namespace platform
