# Installation into the standard places and a Debian package built with CPack.
include(GNUInstallDirs)

install(TARGETS ledeboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES src/app/desktop/ledeboard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES src/app/desktop/ledeboard.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledeboard)
set(CPACK_PACKAGE_VENDOR "Ledeboard")
set(CPACK_PACKAGE_CONTACT "Ledeboard <ledeboard@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://bear.app")
# The Qt Quick modules are loaded at run time, so they are named here with the libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6qml6 (>= 6.4), \
libqt6quick6 (>= 6.4), libqt6quickcontrols2-6 (>= 6.4), libqt6network6 (>= 6.4), \
qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, \
qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, \
qml6-module-qt5compat-graphicaleffects, libsqlite3-0, libicu72, libxcb1, libxcb-keysyms1, \
fonts-quicksand, fonts-materialdesignicons-webfont, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland") # native on Wayland sessions, not XWayland
include(CPack)
