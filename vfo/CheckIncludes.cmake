# cmake -DSOURCE_DIR=<vfo/> -DWIDGETS_DIRS=<QtWidgets include dirs>
#       [-DALLOWED=<headers of ours from elsewhere>] -P CheckIncludes.cmake
#
# Fails when a source of the core includes a Qt Widgets header (<QWidget>,
# <QtWidgets/...>: anything found in a QtWidgets include folder) or a header of
# ours from outside vfo/ that is not one of ALLOWED.
cmake_minimum_required(VERSION 3.25)
if(NOT WIDGETS_DIRS)
  message(FATAL_ERROR "no QtWidgets include folder given: the check would pass on anything")
endif()
file(GLOB sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no sources in ${SOURCE_DIR}")
endif()

set(offences "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
      foreach(dir IN LISTS WIDGETS_DIRS)
        if(EXISTS "${dir}/${bare}" OR header MATCHES "^QtWidgets")
          list(APPEND offences "${source}: <${header}> is a Qt Widgets header")
          break()
        endif()
      endforeach()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "^vfo/" AND NOT header IN_LIST ALLOWED)
        list(APPEND offences "${source}: \"${header}\" is not a header of the core")
      endif()
    endif()
  endforeach()
endforeach()

if(offences)
  # Unwrapped, one offence a line: an error message is wrapped at the
  # terminal's width, wherever the path's length puts the break.
  list(JOIN offences "\n" text)
  message(NOTICE "${text}")
  message(FATAL_ERROR "The core includes what it must not (above).")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources of the core include no Widgets header")
