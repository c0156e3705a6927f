# The Debian package: `cpack -G DEB` in a build directory makes tonnix_<version>_<arch>.deb.
#
# A package differs from `cmake --install` only where Debian's rules ask for it: the program
# goes to /usr/games instead of bin/, and the copyright file and the Debian changelog come
# along. Those are the install component `debian`, left out of a plain install; the package
# holds every other component but `program` (the program in bin/).
if(TONNIX_CORE_ONLY)
    return()
endif()

set(TONNIX_DEBIAN_RELEASE 1)
set(TONNIX_DEBIAN_VERSION "${PROJECT_VERSION}-${TONNIX_DEBIAN_RELEASE}")
set(TONNIX_MAINTAINER "Teodric <teodric@norvane.example>")
# The date of this release's changelog entry, in seconds since 1970. As dpkg-buildpackage does, it
# is also the time of every file in the package, so that the same sources give the same package.
set(TONNIX_DEBIAN_DATE_EPOCH 1797163200)
execute_process(COMMAND date -u -R -d @${TONNIX_DEBIAN_DATE_EPOCH}
    OUTPUT_VARIABLE TONNIX_DEBIAN_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

install(TARGETS tonnix RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)

# Debian builds its programs hardened: the stack protector, fortified string and memory functions,
# relocations made read-only and bound at start. A Debian package build would take the flags
# from dpkg-buildflags; cpack does not, so they are asked for here and given to everything the
# program is made of. Optimisation and debugging information stay the build type's; the folder
# mapping is for Debian's reproducible builds, not for hardening.
find_program(TONNIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(TONNIX_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${TONNIX_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
        set(tonnix_debian_${kind} ${flags})
    endforeach()
    foreach(target IN ITEMS tonnix tonnix_ui tonnix_core)
        target_compile_options(${target} PRIVATE ${tonnix_debian_CPPFLAGS} ${tonnix_debian_CXXFLAGS})
    endforeach()
    target_link_options(tonnix PRIVATE ${tonnix_debian_LDFLAGS})
endif()

# Debian wants both files in the package's doc folder, the changelog compressed without a
# time stamp so that the same sources give the same package.
find_program(TONNIX_GZIP gzip REQUIRED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
               ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
    COMMAND ${TONNIX_GZIP} -9n -c ${PROJECT_BINARY_DIR}/debian/changelog.Debian
            > ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
    DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    COMMENT "Compressing the Debian changelog")
add_custom_target(tonnix_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
              ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tonnix
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonnix)
set(CPACK_PACKAGE_VENDOR Norvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TONNIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sequence-memory game with four coloured pads")
# The summary above is the synopsis line; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tonnix is a memory game for the desktop. Its round board has four coloured
pads, each with its own note. Every round the game plays back a sequence one
pad longer than before, and the player repeats it by pressing the pads in the
same order, with the mouse or the keyboard.
.
The ten best scores are kept with their players' names. The sound and the
animated colours in the window's corners can each be turned off.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://norvane.example/products")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TONNIX_DEBIAN_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are read off the libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own words (the message boxes' buttons) in the player's language, beside the game's own
# translations; without them those few words stay English. On a Wayland desktop Qt needs its
# Wayland platform to run as a native client; without it the game runs through XWayland.
# The windows' texts are laid out for Liberation Sans and Serif (metric twins of the faces the
# layouts were drawn in); Qt finds them by name, so the program's libraries do not pull them in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Debian ships programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# cpack stamps the files and archives of a package with SOURCE_DATE_EPOCH where it is set; the
# release's date stands in where whoever runs cpack did not set it.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @TONNIX_DEBIAN_DATE_EPOCH@)
endif()
]] @ONLY)

# One package from every install component except the program in bin/. Components named by
# install() calls anywhere in the project are found here, so a file installed later without a
# component of its own still lands in the package.
get_cmake_property(tonnix_components COMPONENTS)
list(REMOVE_ITEM tonnix_components program)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL ${tonnix_components})

include(CPack)
