# Tests of this area; UI tests go inside if(NOT TONNIX_CORE_ONLY).

if(NOT TONNIX_CORE_ONLY)
    tonnix_test(NAME tst_ClipStore UI SOURCES ui/tst_ClipStore.cpp ui/TestWaves.h LABELS sound)
    tonnix_test(NAME tst_EventLoopPacer UI SOURCES ui/tst_EventLoopPacer.cpp LABELS sound)

    # Without any sound server: the socket named here does not exist.
    set(tonnix_no_sound_server "PULSE_SERVER=unix:/nonexistent/tonnix-no-sound")
    tonnix_test(NAME tst_ClipPlayerWithoutServer UI
        SOURCES ui/tst_ClipPlayerWithoutServer.cpp ui/TestWaves.h LABELS sound)
    tonnix_test(NAME tst_PadFlashTiming UI SOURCES ui/tst_PadFlashTiming.cpp ui/TestWaves.h LABELS sound)
    foreach(t tst_ClipPlayerWithoutServer tst_PadFlashTiming)
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT ${tonnix_no_sound_server})
    endforeach()

    # Against a real sound server: a private PulseAudio with a null sink whose monitor is
    # recorded. The program only makes sense under that script, so it is not run on its own.
    add_executable(tst_ClipPlayerSound ui/tst_ClipPlayerSound.cpp ui/Recording.h ui/TestWaves.h)
    target_include_directories(tst_ClipPlayerSound PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(tst_ClipPlayerSound PRIVATE tonnix_ui Qt6::Test)
    add_test(NAME tst_ClipPlayerSound
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/sound/with_private_pulse.sh
                $<TARGET_FILE:tst_ClipPlayerSound>)
    set_tests_properties(tst_ClipPlayerSound PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        LABELS "ui;sound"
        TIMEOUT 120)
endif()
