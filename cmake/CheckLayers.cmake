# Checks the includes of one layer folder (cmake -DROOT=... -DRULES=... -DSTAMP=... -P this file;
# bw_check_layers in Breakwall.cmake writes the rules): each quoted include names a file of the
# folder itself or of a folder whose library the including target links, a `detail/` folder
# only from within its own folder, and each heavy library's header stands only in a target that
# links that library. Headers are held to what any target of the folder links; a source that no
# target of this configuration compiles (the browser's alone, or the desktop's) is checked in the
# configuration that does. A forbidden include is an error at its file and line.
cmake_minimum_required(VERSION 3.25)
include(${RULES})

# Heavy libraries: a header's beginning, and the name of what a target links to use it.
set(heavy_headers "GLES2/" "GLES3/" "EGL/" "SDL" "imgui" "AL/" "btBullet" "BulletCollision/"
                  "BulletDynamics/" "LinearMath/" "httplib.h" "pugixml")
set(heavy_links GLESV2 GLESV2 GLESV2 SDL2 IMGUI OPENAL Bullet Bullet Bullet LinearMath "HTTPLIB|COLLECTOR_DEPS"
                pugixml)

# The folder that `path` (relative to the root) belongs to: the nearest above it with a
# CMakeLists.txt of its own (engine/physics for engine/physics/detail/X.h).
function(owner_of path out)
  get_filename_component(folder_of "${path}" DIRECTORY)
  while(NOT folder_of STREQUAL "" AND NOT EXISTS ${ROOT}/${folder_of}/CMakeLists.txt)
    get_filename_component(folder_of "${folder_of}" DIRECTORY)
  endwhile()
  set(${out} "${folder_of}" PARENT_SCOPE)
endfunction()

set(failures "")
function(check_file file allowed links)
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  if(NOT lines)
    return()
  endif()
  foreach(line IN LISTS lines)
    set(problem "")
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(included ${CMAKE_MATCH_1})
      if(included MATCHES "/")
        owner_of(${included} owner)
        if(NOT owner IN_LIST layer_folders)
          set(problem "\"${included}\" is in no library that ${folder} may use")
        elseif(NOT owner IN_LIST allowed)
          list(JOIN allowed ", " may)
          set(problem "\"${included}\" is in ${owner}, which ${folder} does not link (it may include ${may})")
        elseif(included MATCHES "/detail/" AND NOT owner STREQUAL folder)
          set(problem "\"${included}\" is inside ${owner}: its detail/ is for ${owner} alone")
        endif()
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(included ${CMAKE_MATCH_1})
      foreach(header link IN ZIP_LISTS heavy_headers heavy_links)
        string(FIND "${included}" "${header}" at)
        if(at EQUAL 0 AND NOT links MATCHES "${link}")
          set(problem "<${included}> belongs to a library (${link}) that this target of ${folder} does not link")
        endif()
      endforeach()
    endif()
    if(problem)
      # The line's number: the line breaks before it, plus one.
      file(READ ${ROOT}/${file} text)
      string(FIND "${text}" "${line}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      set(failures "${failures}${ROOT}/${file}:${number}: error: ${problem}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Every target's own sources, then the folder's headers against all that the folder links.
set(all_allowed "")
set(all_links "")
set(checked "")
foreach(target IN LISTS targets)
  list(APPEND all_allowed ${${target}_allowed})
  string(APPEND all_links ";${${target}_links}")
endforeach()
list(REMOVE_DUPLICATES all_allowed)
foreach(target IN LISTS targets)
  foreach(file IN LISTS ${target}_files)
    check_file(${file} "${${target}_allowed}" "${${target}_links}")
    list(APPEND checked ${file})
  endforeach()
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h)
foreach(file IN LISTS files)
  owner_of(${file} owner)
  if(owner STREQUAL folder AND NOT file IN_LIST checked)
    check_file(${file} "${all_allowed}" "${all_links}")
  endif()
endforeach()

if(failures)
  # Printed as they are (a fatal error's message is wrapped), one line each for editors to follow.
  message(NOTICE "${failures}")
  message(FATAL_ERROR "${folder}: includes that cross the layers (docs/architecture.md, Layers)")
endif()
file(TOUCH ${STAMP})
