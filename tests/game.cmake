tonnix_test(NAME test_board_geometry SOURCES core/test_board_geometry.cpp)
tonnix_test(NAME test_round_controller SOURCES core/test_round_controller.cpp fakes/FakeGameParts.h)
tonnix_test(NAME test_pad_flash SOURCES core/test_pad_flash.cpp fakes/FakeGameParts.h)

if(NOT TONNIX_CORE_ONLY)
    tonnix_test(NAME test_main_form UI SOURCES ui/test_main_form.cpp fakes/FakeGameParts.h)
    tonnix_test(NAME test_main_form_close UI SOURCES ui/test_main_form_close.cpp fakes/FakeGameParts.h)

    # The real program on a private X server, driven from outside.
    foreach(script e2e_startup e2e_game)
        add_test(NAME ${script}
                 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run-on-xvfb.sh
                         ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}.py $<TARGET_FILE:tonnix>)
        set_tests_properties(${script} PROPERTIES LABELS "e2e" TIMEOUT 180 RUN_SERIAL TRUE)
    endforeach()
    add_test(NAME e2e_game_keyboard
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run-on-xvfb.sh
                     ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_game.py --keyboard $<TARGET_FILE:tonnix>)
    set_tests_properties(e2e_game_keyboard PROPERTIES LABELS "e2e" TIMEOUT 180 RUN_SERIAL TRUE)
endif()
