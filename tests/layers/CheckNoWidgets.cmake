# cmake -DSOURCE_DIR=<folder> -DWIDGETS_DIRS=<QtWidgets include dirs> -P CheckNoWidgets.cmake
#
# Fails when a source in the folder includes a Qt Widgets header: <QWidget>
# (anything found in a QtWidgets include folder) or <QtWidgets/...>. The
# include roots keep the first kind out of a library that does not link
# Qt::Widgets, but not the second: Qt's own include root, which every Qt
# library shows, holds the QtWidgets folder.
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
    endif()
  endforeach()
endforeach()

if(offences)
  # Unwrapped, one offence a line: an error message is wrapped at the
  # terminal's width, wherever the path's length puts the break.
  list(JOIN offences "\n" text)
  message(NOTICE "${text}")
  message(FATAL_ERROR "${SOURCE_DIR} includes Qt Widgets (above).")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources of ${SOURCE_DIR} include no Widgets header")
