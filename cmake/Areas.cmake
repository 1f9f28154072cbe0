# One static library per area: every .c and .cpp under the area's folders,
# less the folders given after EXCLUDE (a subfolder that is an area of its
# own). An area links the areas below it and nothing above, so plain link
# order resolves everything; there are no link groups. Which folder may
# include which is the layering of cmake/layers.txt, kept by the layering
# test.
function(vantor_area name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;LIBS" ${ARGN})
  vantor_sources_under(sources DIRS ${A_DIRS} EXCLUDE ${A_EXCLUDE} PATTERNS *.cpp *.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS} Threads::Threads)
endfunction()

# vantor_sources_under(<out> [BASE <dir>] DIRS <dirs> [EXCLUDE <dirs>]
#                      PATTERNS <globs>): the files matching the globs under
# the folders, less those under an excluded folder; folders are relative to
# BASE (default: the project's root).
function(vantor_sources_under out)
  cmake_parse_arguments(S "" "BASE" "DIRS;EXCLUDE;PATTERNS" ${ARGN})
  if(NOT S_BASE)
    set(S_BASE ${CMAKE_SOURCE_DIR})
  endif()
  set(found)
  foreach(dir ${S_DIRS})
    set(globs)
    foreach(p ${S_PATTERNS})
      list(APPEND globs ${S_BASE}/${dir}/${p})
    endforeach()
    file(GLOB_RECURSE more CONFIGURE_DEPENDS ${globs})
    list(APPEND found ${more})
  endforeach()
  foreach(dir ${S_EXCLUDE})
    list(FILTER found EXCLUDE REGEX "^${S_BASE}/${dir}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
