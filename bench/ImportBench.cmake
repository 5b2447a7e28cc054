# The import benchmark; included from the build only when FOLIAN_BENCH is ON.
add_executable(import_bench ${CMAKE_CURRENT_LIST_DIR}/ImportBench.cpp)
target_link_libraries(import_bench PRIVATE folian_core)
