# Tests of this area; UI tests go inside if(NOT TONNIX_CORE_ONLY).
tonnix_test(NAME test_border_cycle SOURCES core/test_border_cycle.cpp)
if(NOT TONNIX_CORE_ONLY)
    tonnix_test(NAME test_about SOURCES ui/test_about.cpp UI)
endif()
