# The installation: the program, its help page, the launcher entry, the AppStream description
# and the icons land in their standard places, and the desktop files pass their validators.
if(NOT TONNIX_CORE_ONLY)
    add_test(NAME install_validates
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check_install.sh
                     ${CMAKE_BINARY_DIR} ${TONNIX_APP_ID})
    set_tests_properties(install_validates PROPERTIES LABELS "install")
endif()
