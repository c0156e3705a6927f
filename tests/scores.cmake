# Tests of this area; UI tests go inside if(NOT TONNIX_CORE_ONLY).

if(NOT TONNIX_CORE_ONLY)
    # The end-of-game windows, the table window and their placement.
    tonnix_test(NAME test_window_placement SOURCES ui/test_window_placement.cpp UI LABELS scores)
    tonnix_test(NAME test_end_form SOURCES ui/test_end_form.cpp UI LABELS scores)
    tonnix_test(NAME test_end_high_score
        SOURCES ui/test_end_high_score.cpp ui/ModalWatcher.h fakes/RecordingClipPlayback.h
        UI LABELS scores)
    tonnix_test(NAME test_high_scores_form SOURCES ui/test_high_scores_form.cpp UI LABELS scores)
    tonnix_test(NAME test_high_scores_accessible SOURCES ui/test_high_scores_accessible.cpp
        UI LABELS scores)
endif()

# The settings file and the high-score table.
tonnix_test(NAME test_profile_file SOURCES core/test_profile_file.cpp LABELS scores)
tonnix_test(NAME test_profile_property SOURCES core/test_profile_property.cpp LABELS scores)
tonnix_test(NAME test_high_score_table SOURCES core/test_high_score_table.cpp LABELS scores)
tonnix_test(NAME test_settings SOURCES core/test_settings.cpp LABELS scores)
