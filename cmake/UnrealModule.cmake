# ue_add_module(<Name> [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [OUTPUT_NAME name])
#
# Builds one engine-style module as a shared library from <dir>/Public and <dir>/Private.
# Public/ is the include root other modules see; Private/ is visible to the module alone.
# The module's <NAME>_API macro marks what it exports, as the engine's build tool would define it.
function(ue_add_module NAME)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Public/*.cpp)
  add_library(${NAME} SHARED ${_sources})
  string(TOUPPER ${NAME} _upper)
  target_compile_definitions(${NAME}
    PUBLIC ${_upper}_API=__attribute__\(\(visibility\(\"default\"\)\)\))
  target_include_directories(${NAME}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Public
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Private)
  if(ARG_PUBLIC_DEPS)
    target_link_libraries(${NAME} PUBLIC ${ARG_PUBLIC_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${NAME} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  if(ARG_OUTPUT_NAME)
    set_target_properties(${NAME} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME} PREFIX "")
  endif()
endfunction()

include(UnrealReflection)
