# The survey core and the fake bookstore's starter from testsupport/.
target_link_libraries(pricesurvey_bench PRIVATE quenda_pricesurveycore Qt6::Network)
target_include_directories(pricesurvey_bench PRIVATE "${CMAKE_SOURCE_DIR}/testsupport")
target_compile_definitions(pricesurvey_bench PRIVATE QUENDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
