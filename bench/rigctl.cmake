# bench_rigctl: network rig control's round trips and its time to the wire,
# against Hamlib's rigctld with the dummy rig run beside it; and through the
# real dialog on a simulated VFO.
add_executable(bench_rigctl rigctl/bench_rigctl.cpp)
target_link_libraries(bench_rigctl PRIVATE vfo_app vfo_rigcontrol vfosim Qt6::SerialPort util)
