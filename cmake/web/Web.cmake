# Settings of the browser build (WebAssembly through the Emscripten toolchain), which
# scripts/build-web.sh configures: the libraries it compiled and the package descriptions it
# wrote live under BREAKWALL_WEB_PREFIX.
if(NOT BREAKWALL_WEB_PREFIX)
  message(FATAL_ERROR "The browser build is configured by scripts/build-web.sh (BREAKWALL_WEB_PREFIX is not set).")
endif()
foreach(package pugixml fmt nlohmann_json glm)
  set(${package}_DIR ${BREAKWALL_WEB_PREFIX}/lib/cmake/${package})
endforeach()
# The game throws and catches C++ exceptions; the compiler turns catching off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its standard library has the experimental coroutine header only, which the compiler warns of.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Libraries linked by plain name (stb) come from the prefix.
link_directories(${BREAKWALL_WEB_PREFIX}/lib)
