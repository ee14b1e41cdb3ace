# Whole-process figures (start-up, peak memory, idle cost, the scan soak).
#   bench_vfocontrol       the program as built from app/main.cpp, plus a startup
#                          function that ends or steers the run after the first paint
#   bench_baseline_dialog  a bare Qt dialog with the same controls, ending the same way
#   bench_process          the driver that runs both and reports the figures
set(VFO_BENCH_PROCESS ${CMAKE_CURRENT_SOURCE_DIR}/process)

add_library(vfo_bench_firstpaint STATIC ${VFO_BENCH_PROCESS}/FirstPaint.cpp ${VFO_BENCH_PROCESS}/FirstPaint.h)
target_link_libraries(vfo_bench_firstpaint PUBLIC Qt6::Widgets)

add_executable(bench_vfocontrol ${PROJECT_SOURCE_DIR}/app/main.cpp)
# Rig control and the window as the program has them: modules where the
# program loads them, the probe in the window's (beside the bench build of the
# program, where it looks); its libraries in the program's order
# (app/CMakeLists.txt).
target_link_libraries(bench_vfocontrol PRIVATE vfo_app_core ${vfo_rigcontrol_for_program} ${vfo_window_for_program}
                                               ${vfo_web_for_program})
if(VFO_RIGCTL_MODULE)
  vfo_window_module(bench_vfocontrol_window ${CMAKE_CURRENT_BINARY_DIR} ${VFO_BENCH_PROCESS}/ProgramProbe.cpp)
  target_link_libraries(bench_vfocontrol_window PRIVATE vfo_bench_firstpaint)
  add_dependencies(bench_vfocontrol bench_vfocontrol_window)
else()
  target_sources(bench_vfocontrol PRIVATE ${VFO_BENCH_PROCESS}/ProgramProbe.cpp)
  target_link_libraries(bench_vfocontrol PRIVATE vfo_bench_firstpaint)
endif()
vfo_qt_libraries_first(bench_vfocontrol)

add_executable(bench_baseline_dialog ${VFO_BENCH_PROCESS}/BaselineDialog.cpp)
target_link_libraries(bench_baseline_dialog PRIVATE vfo_res vfo_bench_firstpaint)

add_executable(bench_process ${VFO_BENCH_PROCESS}/bench_process.cpp ${VFO_BENCH_PROCESS}/Child.cpp
                             ${VFO_BENCH_PROCESS}/Child.h)
target_link_libraries(bench_process PRIVATE vfosim)
set_target_properties(bench_process PROPERTIES AUTOMOC OFF)
add_dependencies(bench_process bench_vfocontrol bench_baseline_dialog)
