# GLM for the browser build: the installed headers.
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BREAKWALL_WEB_PREFIX}/include")
endif()
set(glm_FOUND TRUE)
