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

# A library of the project: warnings on, the repository root as include root. Its folder is a
# layer that may include only the folders of the libraries it links (bw_check_layers).
function(bw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BREAKWALL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_SYSTEM_DEPS})
  set_property(GLOBAL APPEND PROPERTY BW_LAYER_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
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

# The project libraries that `target` links, directly or through them (their names in `out`).
function(bw_linked_libraries target out)
  get_property(project_libraries GLOBAL PROPERTY BW_LAYER_LIBRARIES)
  set(found)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link IN_LIST project_libraries AND NOT link IN_LIST found)
        list(APPEND found ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Layers the build keeps. Each folder with a library of the project may include only its own
# files and those of the folders whose libraries it links (a `detail/` folder only from its own
# folder), and the headers of a heavy library (GL, SDL, ImGui, OpenAL, Bullet...) only in the
# targets that link it; two folders whose libraries link each other fail the configuration. Called once every library is declared: each folder gets a check
# (cmake/CheckLayers.cmake) that runs as its targets build and again whenever one of its
# files changes, so that a forbidden include fails the build, naming the file and the line.
function(bw_check_layers)
  get_property(folders GLOBAL PROPERTY BW_LAYER_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  set(libraries)
  foreach(folder IN LISTS folders)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND libraries ${targets})
  endforeach()
  set_property(GLOBAL PROPERTY BW_LAYER_LIBRARIES ${libraries})
  set(relative_folders)
  foreach(folder IN LISTS folders)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    list(APPEND relative_folders ${relative})
  endforeach()
  foreach(folder IN LISTS folders)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "layers_${relative}" check)
    set(rules "set(folder ${relative})\nset(layer_folders ${relative_folders})\n")
    set(compiled)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      bw_linked_libraries(${target} linked)
      set(allowed ${relative})
      foreach(library IN LISTS linked)
        get_target_property(library_folder ${library} SOURCE_DIR)
        file(RELATIVE_PATH library_relative ${CMAKE_SOURCE_DIR} ${library_folder})
        list(APPEND allowed ${library_relative})
      endforeach()
      list(REMOVE_DUPLICATES allowed)
      if(NOT type STREQUAL "EXECUTABLE")
        set_property(GLOBAL APPEND PROPERTY BW_LAYER_LINKS_${relative} ${allowed})
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      string(REPLACE "\"" "" links "${links}")
      set(files)
      foreach(source IN LISTS sources)
        if(source MATCHES "\\.(cpp|h)$")
          cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE source)
          file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
          list(APPEND files ${source})
        endif()
      endforeach()
      list(APPEND compiled ${files})
      string(APPEND rules "list(APPEND targets ${target})\nset(${target}_files ${files})\n"
                          "set(${target}_allowed ${allowed})\nset(${target}_links \"${links}\")\n")
    endforeach()
    set(rules_file ${CMAKE_BINARY_DIR}/layers/${check}.cmake)
    file(CONFIGURE OUTPUT ${rules_file} CONTENT "${rules}" @ONLY)
    file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers/${check}.stamp
      COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DRULES=${rules_file}
              -DSTAMP=${CMAKE_BINARY_DIR}/layers/${check}.stamp -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
      DEPENDS ${folder_files} ${rules_file} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
      COMMENT "Checking the includes of ${relative}" VERBATIM)
    add_custom_target(${check} DEPENDS ${CMAKE_BINARY_DIR}/layers/${check}.stamp)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        add_dependencies(${target} ${check})
      endif()
    endforeach()
  endforeach()
  # No arrow runs back up: two folders whose libraries link each other, directly or through
  # others, are one layer in two places.
  foreach(folder IN LISTS relative_folders)
    get_property(links GLOBAL PROPERTY BW_LAYER_LINKS_${folder})
    foreach(other IN LISTS links)
      get_property(back GLOBAL PROPERTY BW_LAYER_LINKS_${other})
      if(NOT other STREQUAL folder AND folder IN_LIST back)
        message(FATAL_ERROR "The libraries of ${folder} and ${other} link each other: the layers must point one way")
      endif()
    endforeach()
  endforeach()
endfunction()
