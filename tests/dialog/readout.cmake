# Tuning on the read-out: wheel, clicks and keys on its digits.
vfo_add_test(readout_tuning_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReadoutTuningTest.cpp
  LIBS vfo_dialog_test_support)
