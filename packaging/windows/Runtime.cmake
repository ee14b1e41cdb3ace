# What vfocontrol.exe needs beside it on Windows, found once for the package
# and for running the Windows tests under Wine:
#   VFO_QT_DLLS          the Qt libraries the program links
#   VFO_MINGW_DLLS       the runtime of the MinGW-w64 compiler (libstdc++, libgcc, winpthread)
#   VFO_WINDOWS_DLL_DIRS the folders of both
set(VFO_QT_DLLS)
# HttpServer and WebSockets: the web page, linked into the program there.
foreach(module Core Gui Widgets Network SerialPort HttpServer WebSockets)
  list(APPEND VFO_QT_DLLS $<TARGET_FILE:Qt6::${module}>)
endforeach()

set(VFO_MINGW_DLLS)
set(VFO_WINDOWS_DLL_DIRS)
if(MINGW)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The compiler does not know where its ${dll} is")
    endif()
    get_filename_component(path ${path} REALPATH)
    list(APPEND VFO_MINGW_DLLS ${path})
    get_filename_component(dir ${path} DIRECTORY)
    list(APPEND VFO_WINDOWS_DLL_DIRS ${dir})
  endforeach()
endif()
get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core)
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(VFO_QT_BIN_DIR ${qt_core} DIRECTORY)
list(APPEND VFO_WINDOWS_DLL_DIRS ${VFO_QT_BIN_DIR})
list(REMOVE_DUPLICATES VFO_WINDOWS_DLL_DIRS)

# A Windows build made on Linux runs its test programs under Wine, in a
# prefix of the build tree's own, finding the DLLs in their folders.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(VFO_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run ${VFO_WINE_PREFIX}
                                    ${VFO_WINDOWS_DLL_DIRS} --)
endif()
