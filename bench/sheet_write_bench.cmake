# The .xlsx comparison writes the same cells with libxlsxwriter (Debian libxlsxwriter-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(sheet_write_bench PRIVATE PkgConfig::XLSXWRITER)
target_compile_definitions(sheet_write_bench PRIVATE QUENDA_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
