# bench_web: the web page's server alone, a command to the station and a
# change to ten pages, over loopback.
add_executable(bench_web web/bench_web.cpp)
target_link_libraries(bench_web PRIVATE vfo_web)
