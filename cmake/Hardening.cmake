# Debian's hardening flags, as dpkg-buildflags gives them to a package built with
# hardening=+all: the stack protector, _FORTIFY_SOURCE, format-string checks and a read-only
# relocation table bound at start (-z relro -z now). The optimisation and debug flags are left
# to the build type, and the file prefix map too, which would change the source paths that
# tests find their data by. Sanitizer, fuzzing and unoptimised builds go without them:
# _FORTIFY_SOURCE needs optimisation and would only slow the sanitizers down.
option(LEDEBOARD_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)

function(ledeboard_dpkg_buildflags kind output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
    set(${output} ${flags} PARENT_SCOPE)
endfunction()

string(TOUPPER "${CMAKE_BUILD_TYPE}" buildType)
if(LEDEBOARD_HARDENING AND NOT LEDEBOARD_SANITIZE AND NOT LEDEBOARD_FUZZ
   AND NOT buildType STREQUAL "DEBUG")
    find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    ledeboard_dpkg_buildflags(CPPFLAGS cppFlags)
    ledeboard_dpkg_buildflags(CXXFLAGS cxxFlags)
    ledeboard_dpkg_buildflags(LDFLAGS ldFlags)
    add_compile_options(${cppFlags} ${cxxFlags})
    add_link_options(${ldFlags})
    list(JOIN cppFlags " " cppText)
    list(JOIN cxxFlags " " cxxText)
    list(JOIN ldFlags " " ldText)
    message(STATUS "Hardening flags: ${cppText} ${cxxText} ${ldText}")
endif()
