# EEPROM programming, correction calculator, memory read and data file.
vfo_add_test(memory_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EepromTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalculatorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryReadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataFileTest.cpp
  LIBS vfo_dialog_test_support)
# The committed 64-byte ".vfo" files the stored files are compared with.
target_compile_definitions(memory_tests PRIVATE VFO_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
