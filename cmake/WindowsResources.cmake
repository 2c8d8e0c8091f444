# Resources that the shipped Windows files share; no-ops elsewhere.

# Version information for the programs and the codec library, all from the
# project's version, so that file properties and installers can tell one
# release from another.
#   add_version_resource(<target> PRODUCT <name> DESCRIPTION <text>)
function(add_version_resource target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PRODUCT;DESCRIPTION" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(VERSION_FILE_TYPE VFT_DLL)
    set(VERSION_FILE_NAME ${output_name}.dll)
  else()
    set(VERSION_FILE_TYPE VFT_APP)
    set(VERSION_FILE_NAME ${output_name}.exe)
  endif()
  set(tweak 0)
  if(PROJECT_VERSION_TWEAK)
    set(tweak ${PROJECT_VERSION_TWEAK})
  endif()
  set(VERSION_NUMBERS "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, ${tweak}")
  set(VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${tweak}")
  set(VERSION_PRODUCT ${ARG_PRODUCT})
  set(VERSION_DESCRIPTION ${ARG_DESCRIPTION})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version_info.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
endfunction()

# The application manifest that makes UTF-8 the program's code page (Windows
# 10 version 1903 and later, and Wine): every name the user can type or pick,
# in any script, then reaches the program's 8-bit calls whole instead of as
# question marks.
#   use_utf8_code_page(<target>)
function(use_utf8_code_page target)
  if(NOT WIN32)
    return()
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT
       "#include <winuser.h>\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"@CMAKE_SOURCE_DIR@/cmake/utf8_code_page.manifest\"\n")
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} PROPERTIES
                              OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/utf8_code_page.manifest)
endfunction()
