vfo_add_test(dialog_core_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AccessibilityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataExchangeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogStartTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeFocusTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PortAssignmentTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusLineTest.cpp
  LIBS vfo_dialog_test_support)
# The layout once more on a system without the dialog's face.
vfo_test_in_font_set(dialog_core_tests DialogStart.LayoutKeepsEveryCaptionReadable fallback)
vfo_test_in_font_set(dialog_core_tests StatusLineLayout.EveryLinkStateShowsWholeOrElidedAndTheBoxStays fallback)
vfo_test_in_font_set(dialog_core_tests StatusLineLayout.TheWebRowComesWhenAskedAndReadsInEveryState fallback)
