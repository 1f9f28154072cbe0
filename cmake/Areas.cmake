# One static library per area: every .c and .cpp under the area's folders.
# An area links the areas below it and nothing above, so plain link order
# resolves everything; there are no link groups. Which folder may include
# which is the layering of cmake/layers.txt, kept by the layering test.
function(vantor_area name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir ${A_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS} Threads::Threads)
endfunction()
