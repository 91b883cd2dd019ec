# Ledeboard installs two programs: `ledeboard` in the PATH, and the tray program it hands the
# tray application over to, in Ledeboard's own folder among the programs that other programs
# run. Each finds the other by its path relative to its own folder; the build folder lays them
# out the same way, so that the same paths hold there.
include(GNUInstallDirs)
set(LEDEBOARD_TRAY_PROGRAM ledeboard-tray)
set(LEDEBOARD_TRAY_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/ledeboard)
file(RELATIVE_PATH LEDEBOARD_TRAY_FROM_FRONT ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/ledeboard/${LEDEBOARD_TRAY_PROGRAM})
file(RELATIVE_PATH LEDEBOARD_FRONT_FROM_TRAY ${CMAKE_INSTALL_FULL_LIBEXECDIR}/ledeboard
     ${CMAKE_INSTALL_FULL_BINDIR}/ledeboard)
set(LEDEBOARD_FRONT_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
cmake_path(GET LEDEBOARD_TRAY_FROM_FRONT PARENT_PATH trayFolder)
cmake_path(ABSOLUTE_PATH trayFolder BASE_DIRECTORY ${LEDEBOARD_FRONT_OUTPUT_DIRECTORY}
           NORMALIZE OUTPUT_VARIABLE LEDEBOARD_TRAY_OUTPUT_DIRECTORY)
