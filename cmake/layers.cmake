# One static library per source folder. Sources are globbed so a new file in a
# layer needs no edit here; a folder without sources yet becomes an interface
# library so the layer graph stays the same while the game grows.
function(add_layer name dir)
  cmake_parse_arguments(L "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    if(L_QT)
      # Qt's `emit` macro would swallow Signal::emit of our platform layer.
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      target_compile_definitions(${name} PUBLIC QT_NO_EMIT)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    if(L_QT)
      target_compile_definitions(${name} INTERFACE QT_NO_EMIT)
    endif()
  endif()
endfunction()
