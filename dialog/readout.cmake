# The frequency read-out: the font fitted to its cell and frame, what a
# screen reader hears of it, and the widget that draws it. Its text and its
# digits are the core's (vfo/ReadoutText.h, vfo/ReadoutDigits.h).
# Included by dialog/CMakeLists.txt, hence the paths relative to this file.
add_library(vfo_readout STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ReadoutFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadoutFont.h
  ${CMAKE_CURRENT_LIST_DIR}/ReadoutAccessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadoutAccessible.h
  ${CMAKE_CURRENT_LIST_DIR}/FrequencyReadout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrequencyReadout.h
)
vfo_include_root(vfo_readout PUBLIC dialog)
target_link_libraries(vfo_readout PUBLIC vfo_core Qt6::Widgets)
set_target_properties(vfo_readout PROPERTIES AUTOMOC ON)
