# selfdoc_library(NAME DEPS...): the static library selfdoc_NAME from every .cpp in src/NAME.
function(selfdoc_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  add_library(selfdoc_${name} STATIC ${sources})
  target_include_directories(selfdoc_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(selfdoc_${name} PUBLIC selfdoc_${dep})
  endforeach()
endfunction()
