# bench_webpage: vfocontrol --headless --web on the simulated VFO with ten
# pages open in Debian's headless Chromium, driven over its DevTools protocol
# (Qt WebSockets): a tap on a digit to its frame on the pty, a rig-control F
# to its text on every page, and the program's cost at rest with them open.
find_package(Qt6 REQUIRED COMPONENTS WebSockets)
add_executable(bench_webpage webpage/bench_webpage.cpp ${VFO_BENCH_PROCESS}/Child.cpp ${VFO_BENCH_PROCESS}/Child.h)
target_link_libraries(bench_webpage PRIVATE vfosim Qt6::Core Qt6::WebSockets)
target_compile_definitions(bench_webpage PRIVATE VFO_CONTROL_EXECUTABLE="$<TARGET_FILE:vfocontrol>")
set_target_properties(bench_webpage PROPERTIES AUTOMOC OFF)
add_dependencies(bench_webpage vfocontrol)
