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

# quenda_library(NAME [SUBDIRS dir...] LIBS ...) builds every .cpp of the calling folder and of the
# named subfolders (not tests/) into a static library named NAME.
function(quenda_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;SUBDIRS" ${ARGN})
  set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  foreach(dir ${ARG_SUBDIRS})
    list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A subsystem that has nothing built yet still gives its dependants a target to link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}" "${QUENDA_ROOT}")
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}" "${QUENDA_ROOT}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# quenda_tests(NAME [GUI] LIBS ...) builds tests/*.cpp of the calling folder into one GoogleTest program.
# GUI tests get a main() that makes a QApplication first. Widget tests run offscreen; the shared test data folder is passed in QUENDA_TESTDATA
# (testsupport/testdata.h; tests that need it are reported as skipped when it is missing).
function(quenda_tests name)
  if(NOT QUENDA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} quenda_guitestmain GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gtest GTest::gmock)
  endif()
  target_include_directories(${name} PRIVATE "${QUENDA_ROOT}" "${QUENDA_ROOT}/testsupport")
  target_compile_definitions(${name} PRIVATE
    QUENDA_TESTDATA_DEFAULT="${QUENDA_TESTDATA_DIR}"
    QUENDA_SOURCE_DIR="${QUENDA_TEST_ROOT}"
    QUENDA_DIST_DIR="${QUENDA_TEST_DIST_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUENDA_TESTDATA=${QUENDA_TESTDATA_DIR}"
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
