# Faults users meet: the device pulled out (and plugged back), a chattering VFO, hostile text in
# the edits.
vfo_add_test(dialog_fault_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DeviceLossTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HotPlugTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostileTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatterTest.cpp
  LIBS vfo_dialog_test_support)
