# bench_headless: vfocontrol --headless against Hamlib's rigctld -m 1 started
# beside it (start to the first connection, a client's f, peak RSS), and its
# cost at rest.
add_executable(bench_headless headless/bench_headless.cpp ${VFO_BENCH_PROCESS}/Child.cpp ${VFO_BENCH_PROCESS}/Child.h)
target_link_libraries(bench_headless PRIVATE vfosim)
target_compile_definitions(bench_headless PRIVATE VFO_CONTROL_EXECUTABLE="$<TARGET_FILE:vfocontrol>")
set_target_properties(bench_headless PROPERTIES AUTOMOC OFF)
add_dependencies(bench_headless vfocontrol)
