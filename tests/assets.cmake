# Tests of this area; UI tests go inside if(NOT TONNIX_CORE_ONLY).
tonnix_test(NAME test_wave_clip SOURCES core/test_wave_clip.cpp)

if(NOT TONNIX_CORE_ONLY)
    tonnix_test(NAME test_assets SOURCES ui/test_assets.cpp UI)
endif()
