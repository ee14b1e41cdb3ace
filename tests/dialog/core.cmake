vfo_add_test(dialog_core_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AccessibilityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataExchangeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogStartTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeFocusTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PortAssignmentTest.cpp
  LIBS vfo_dialog_test_support)
