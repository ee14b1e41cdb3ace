# bench_wire: the in-process figures, timed with Google Benchmark: event to
# wire latency, fast tuning, and the memory-read round trip. It drives the
# real dialog offscreen with COM1 on a pseudo-terminal.
add_executable(bench_wire
  wire/WireMain.cpp
  wire/WireHarness.cpp
  wire/WireHarness.h
  wire/LatencyBench.cpp
  wire/FloodBench.cpp
  wire/MemoryReadBench.cpp
)
target_link_libraries(bench_wire PRIVATE vfo_dialog vfosim benchmark::benchmark Qt6::Widgets)
