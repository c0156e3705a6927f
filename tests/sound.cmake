# Tests of this area; UI tests go inside if(NOT TONNIX_CORE_ONLY).

if(NOT TONNIX_CORE_ONLY)
    tonnix_test(NAME test_clip_store UI SOURCES ui/test_clip_store.cpp ui/TestWaves.h LABELS sound)
    tonnix_test(NAME test_event_loop_pacer UI SOURCES ui/test_event_loop_pacer.cpp LABELS sound)

    # Without any sound server: the socket named here does not exist.
    set(tonnix_no_sound_server "PULSE_SERVER=unix:/nonexistent/tonnix-no-sound")
    tonnix_test(NAME test_clip_player_without_server UI
        SOURCES ui/test_clip_player_without_server.cpp ui/TestWaves.h LABELS sound)
    tonnix_test(NAME test_pad_flash_timing UI SOURCES ui/test_pad_flash_timing.cpp ui/TestWaves.h LABELS sound)
    foreach(t test_clip_player_without_server test_pad_flash_timing)
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT ${tonnix_no_sound_server})
    endforeach()

    # Against a real sound server: a private PulseAudio with a null sink whose monitor is
    # recorded. The program only makes sense under that script, so it is not run on its own.
    add_executable(test_clip_player_sound ui/test_clip_player_sound.cpp ui/Recording.h ui/TestWaves.h)
    target_include_directories(test_clip_player_sound PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(test_clip_player_sound PRIVATE tonnix_ui Qt6::Test)
    add_test(NAME test_clip_player_sound
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/sound/with_private_pulse.sh
                $<TARGET_FILE:test_clip_player_sound>)
    set_tests_properties(test_clip_player_sound PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        LABELS "ui;sound"
        TIMEOUT 120)
endif()
