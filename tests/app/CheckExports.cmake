# Fails when FILE exports a symbol of its own to the dynamic loader: every
# defined dynamic symbol but the linker's markers of its segments' ends and
# the weak type information (_ZTI, _ZTS) a library's class gets in a build
# that checks types at run time (UBSan), which the dynamic loader merges with
# the library's own. The program exports nothing; rig control's module binds
# none of its symbols.
#   cmake -DNM=<nm> -DFILE=<program> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${FILE} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${FILE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *([A-Za-z]) .*" "\\1" kind "${line}")
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  if(kind STREQUAL "V" AND name MATCHES "^_ZT[IS]")
    continue()
  endif()
  if(NOT name MATCHES "^(__bss_start|__bss_start__|__bss_end__|_bss_end__|_edata|_end|__end__)$")
    list(APPEND exported ${name})
  endif()
endforeach()
list(LENGTH exported count)
if(count GREATER 0)
  list(JOIN exported " " names)
  message(FATAL_ERROR "exports ${count} symbols: ${names}")
endif()
message(STATUS "${FILE} exports no symbol")
