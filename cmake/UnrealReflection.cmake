# Reflection for engine-style modules: runs vantrel-header-tool over a module's headers at build time.
#
# ue_generate_reflection(<Target> [MODULE <ModuleName>] [API <MACRO>] HEADERS <h1> <h2> ...)
#   Generates <Stem>.generated.h and <Stem>.gen.cpp for every header into
#   ${CMAKE_CURRENT_BINARY_DIR}/Inc/<ModuleName>/UHT/, adds that folder to the target's PUBLIC include
#   path (headers of other modules include their .generated.h too) and the .gen.cpp files to its
#   sources. The types register under "/Script/<ModuleName>" (MODULE defaults to the target name); the
#   export macro defaults to <MODULENAME>_API, as ue_add_module defines it. Headers outside a Public/,
#   Private/ or Classes/ folder are included by file name, so their folder joins the private include path.
#
# ue_reflect_module(<Target> [MODULE <ModuleName>] [API <MACRO>])
#   The same for every header under the module's Public/ and Private/ folders that declares a UCLASS,
#   USTRUCT or UENUM. Editing a header re-runs the scan (CMake reconfigures), so a header that gains its
#   first reflected type is picked up. Call it right after ue_add_module.
#
# A reflected module links CoreUObject and includes "<Stem>.generated.h" as the last include of each
# reflected header.

function(ue_generate_reflection TARGET)
  cmake_parse_arguments(ARG "" "MODULE;API" "HEADERS" ${ARGN})
  if(NOT ARG_MODULE)
    set(ARG_MODULE ${TARGET})
  endif()
  if(NOT ARG_API)
    string(TOUPPER ${ARG_MODULE} _upper)
    set(ARG_API ${_upper}_API)
  endif()
  set(_out_dir ${CMAKE_CURRENT_BINARY_DIR}/Inc/${ARG_MODULE}/UHT)

  set(_headers)
  set(_outputs)
  set(_include_dirs)
  foreach(_header IN LISTS ARG_HEADERS)
    get_filename_component(_abs ${_header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(_stem ${_abs} NAME_WLE)
    list(APPEND _headers ${_abs})
    list(APPEND _outputs ${_out_dir}/${_stem}.generated.h ${_out_dir}/${_stem}.gen.cpp)
    if(NOT _abs MATCHES "/(Public|Private|Classes)/")
      get_filename_component(_dir ${_abs} DIRECTORY)
      list(APPEND _include_dirs ${_dir})
    endif()
  endforeach()
  if(NOT _headers)
    return()
  endif()

  add_custom_command(
    OUTPUT ${_outputs}
    COMMAND vantrel-header-tool --module ${ARG_MODULE} --api ${ARG_API} --output ${_out_dir} ${_headers}
    DEPENDS vantrel-header-tool ${_headers}
    COMMENT "Generating reflection code for ${ARG_MODULE}"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${_outputs})
  target_include_directories(${TARGET} PUBLIC ${_out_dir})
  if(_include_dirs)
    list(REMOVE_DUPLICATES _include_dirs)
    target_include_directories(${TARGET} PRIVATE ${_include_dirs})
  endif()
  if(NOT ARG_MODULE STREQUAL "CoreUObject")
    target_link_libraries(${TARGET} PUBLIC CoreUObject)
  endif()
endfunction()

function(ue_reflect_module TARGET)
  cmake_parse_arguments(ARG "" "MODULE;API" "" ${ARGN})
  if(NOT ARG_MODULE)
    set(ARG_MODULE ${TARGET})
  endif()
  file(GLOB_RECURSE _candidates CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/Public/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.h)
  list(SORT _candidates)
  set(_reflected)
  foreach(_header IN LISTS _candidates)
    file(STRINGS ${_header} _markers REGEX "^[ \t]*(UCLASS|USTRUCT|UENUM)[ \t]*\\(")
    if(_markers)
      list(APPEND _reflected ${_header})
    endif()
  endforeach()
  # A header that gains or loses its reflected types changes the list: re-scan when any header changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_candidates})
  set(_api_args)
  if(ARG_API)
    set(_api_args API ${ARG_API})
  endif()
  ue_generate_reflection(${TARGET} MODULE ${ARG_MODULE} ${_api_args} HEADERS ${_reflected})
endfunction()
