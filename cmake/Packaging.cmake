# Installation into the standard places and a Debian package built with CPack.
include(GNUInstallDirs)

set(LEDEBOARD_MAINTAINER "Ledeboard developers <ledeboard@users.noreply.github.com>")
set(LEDEBOARD_HOMEPAGE "https://github.com/ledeboard/ledeboard")
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/ledeboard)

# The package's version is the one the changelog's latest entry names.
file(STRINGS ${packaging}/changelog changelogHead LIMIT_COUNT 1)
if(NOT changelogHead MATCHES "^ledeboard \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()

# The manual page is made from the program's own --help and --version, so the two never
# disagree; ledeboard.h2m adds the sections only a manual page has. The "Commands:" heading of
# --help becomes the page's COMMANDS section, and its one-paragraph exit status gives way to
# the EXIT STATUS section. Debian wants manual pages and changelogs compressed to the maximum,
# without a time stamp in the gzip header.
find_program(HELP2MAN help2man REQUIRED)
find_program(PERL perl REQUIRED)
find_program(GZIP gzip REQUIRED)
set(generated ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
    OUTPUT ${generated}/ledeboard.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --section=1 --source=Ledeboard
            "--name=Bear stories by status, from the system tray or the command line"
            --include=${packaging}/ledeboard.h2m
            --output=${generated}/ledeboard.1 $<TARGET_FILE:ledeboard>
    COMMAND ${PERL} -0pi -e "s/^\\.SS \"Commands:\"\\n/.SH COMMANDS\\n/m; s/^\\.PP\\nExit status: .*?(?=^\\.SH )//ms"
            ${generated}/ledeboard.1
    COMMAND ${GZIP} -9nf ${generated}/ledeboard.1
    DEPENDS ledeboard ${packaging}/ledeboard.h2m
    COMMENT "Writing the manual page ledeboard(1)"
    VERBATIM)
add_custom_command(
    OUTPUT ${generated}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${GZIP} -9nc ${packaging}/changelog > ${generated}/changelog.gz
    DEPENDS ${packaging}/changelog
    VERBATIM)
add_custom_target(ledeboard_package_files ALL
                  DEPENDS ${generated}/ledeboard.1.gz ${generated}/changelog.gz)

install(TARGETS ledeboard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${LEDEBOARD_TRAY_PROGRAM} RUNTIME DESTINATION ${LEDEBOARD_TRAY_INSTALL_DIR})
install(FILES src/app/desktop/io.github.ledeboard.Ledeboard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The application icon, and the monochrome tray icon that panels recolour to their foreground.
install(FILES src/app/desktop/ledeboard.svg src/app/desktop/ledeboard-symbolic.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/io.github.ledeboard.Ledeboard.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/ledeboard.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${docdir})
install(FILES ${packaging}/completions/ledeboard.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ledeboard)
install(FILES ${packaging}/completions/_ledeboard
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${packaging}/completions/ledeboard.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME ledeboard)
set(CPACK_PACKAGE_VENDOR "Ledeboard")
set(CPACK_PACKAGE_CONTACT "${LEDEBOARD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, in lines short enough for the package tools; an empty line separates
# paragraphs.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Ledeboard keeps a reporter's stories at hand. Each story is a note in the"
    "Bear note app, tagged with its status and optionally a beat. Ledeboard"
    "lists the stories by status in a popover under its tray icon or in a"
    "window, searches titles and note text, filters by beat, opens a story in"
    "Bear, moves it to another status and creates new stories from a template"
    "in a small \"New Story\" panel, which a global hot key or the command"
    "\"ledeboard capture\" brings up."
    ""
    "Bear's database is never written: Ledeboard reads a private copy of it and"
    "hands every change to Bear as a bear:// request. The same program is a"
    "command-line tool that lists, opens, moves and creates stories.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LEDEBOARD_HOMEPAGE}")
# The libraries the binary links come from dpkg-shlibdeps. The Qt Quick modules, the fonts and
# xdg-open are loaded or started at run time, so no linker sees them: they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, \
qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, \
qml6-module-qt5compat-graphicaleffects, fonts-quicksand, fonts-materialdesignicons-webfont, \
xdg-utils")
# Native on Wayland sessions, rather than through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
