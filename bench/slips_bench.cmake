# The slip window and its printer.
target_link_libraries(slips_bench PRIVATE quenda_slips)
