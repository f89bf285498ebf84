# The source tree's root, which every include that names its folder ("workbook/xlsx/xlsxwriter.h")
# starts from; also right when fuzz/ builds the libraries as a project of its own.
get_filename_component(QUENDA_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Folders of the build machine as the tests see them. Tests cross-built for Windows run under Wine
# on the build machine, which shows its root file system as drive Z:.
if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  set(QUENDA_TEST_ROOT "Z:${QUENDA_ROOT}")
  set(QUENDA_TEST_DIST_DIR "Z:${QUENDA_DIST_DIR}")
else()
  set(QUENDA_TEST_ROOT "${QUENDA_ROOT}")
  set(QUENDA_TEST_DIST_DIR "${QUENDA_DIST_DIR}")
endif()

# quenda_require_listed(LISTED PATTERN...): every file the patterns find in the calling folder is
# one of the listed ones, so a new file is added to its CMakeLists.txt, not forgotten by the build.
function(quenda_require_listed listed)
  file(GLOB present RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" ${ARGN})
  list(FILTER present EXCLUDE REGEX "(^|/)main\\.cpp$")
  foreach(file ${present})
    if(NOT file IN_LIST listed)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${file} is not listed in that folder's CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# quenda_library(NAME SOURCES file... LIBS ...) builds the listed files of the calling folder (and its
# subfolders, not tests/) into a static library named NAME. Its dependants include its headers by
# their path from the tree's root ("workbook/xlsx/xlsxwriter.h").
function(quenda_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  set(patterns "*.cpp" "*.h" "*.qrc")
  foreach(file ${ARG_SOURCES})
    get_filename_component(dir "${file}" DIRECTORY)
    if(dir)
      list(APPEND patterns "${dir}/*.cpp" "${dir}/*.h")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  quenda_require_listed("${ARG_SOURCES}" ${patterns})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${QUENDA_ROOT}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# quenda_tests(NAME [GUI] SOURCES tests/file... LIBS ...) builds the listed tests of the calling folder into one GoogleTest program.
# GUI tests get a main() that makes a QApplication first. Widget tests run offscreen; the shared test data folder is passed in QUENDA_TESTDATA
# (testsupport/testdata.h; tests that need it are reported as skipped when it is missing).
function(quenda_tests name)
  if(NOT QUENDA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "LIBS;SOURCES" ${ARGN})
  quenda_require_listed("${ARG_SOURCES}" "tests/*.cpp" "tests/*.h")
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} quenda_guitestmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gtest GTest::gmock)
  endif()
  target_include_directories(${name} PRIVATE "${QUENDA_ROOT}")
  target_compile_definitions(${name} PRIVATE
    QUENDA_TESTDATA_DEFAULT="${QUENDA_TESTDATA_DIR}"
    QUENDA_SOURCE_DIR="${QUENDA_TEST_ROOT}"
    QUENDA_DIST_DIR="${QUENDA_TEST_DIST_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUENDA_TESTDATA=${QUENDA_TESTDATA_DIR}"
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
