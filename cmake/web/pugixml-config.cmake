# pugixml compiled for WebAssembly by scripts/build-web.sh, under the target name of the
# installed package.
if(NOT TARGET pugixml::pugixml)
  add_library(pugixml::pugixml STATIC IMPORTED)
  set_target_properties(pugixml::pugixml PROPERTIES
    IMPORTED_LOCATION "${BREAKWALL_WEB_PREFIX}/lib/libpugixml.a"
    INTERFACE_INCLUDE_DIRECTORIES "${BREAKWALL_WEB_PREFIX}/../src/pugixml/src")
endif()
set(pugixml_FOUND TRUE)
