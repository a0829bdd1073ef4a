# Shared settings and helpers of the Breakwall build.

if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web/Web.cmake)
endif()

find_package(PkgConfig REQUIRED)
if(NOT EMSCRIPTEN)
  find_package(GTest REQUIRED)
endif()
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)

set(BREAKWALL_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# A library of the project: warnings on, the repository root as include root.
function(bw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BREAKWALL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_SYSTEM_DEPS})
endfunction()

# A program of the project (a tool, a benchmark, a demo): warnings on, the repository root as
# include root.
function(bw_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BREAKWALL_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# A GoogleTest executable whose cases CTest lists one by one ("<executable>.<Suite>.<Case>", so
# that `ctest -R` can run a single case); tests run from the repository root. The cases are
# listed when CTest runs, not when the build links the program.
function(bw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BREAKWALL_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "BREAKWALL_ROOT=${CMAKE_SOURCE_DIR}"
    DISCOVERY_MODE PRE_TEST)
endfunction()
