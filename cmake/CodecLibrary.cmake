# The speech codec library and its stand-ins share one shape: a shared library
# named ST80W that exports the eight operations of st80w_contract/st80w.h, by
# ordinal on Windows (ST80W.dll) and by name on Linux (libST80W.so).
set(ST80W_DEF_FILE ${CMAKE_SOURCE_DIR}/st80w_contract/st80w.def)

# add_st80w_library(<target> OUTPUT_DIRECTORY <dir> SOURCES ... [LIBRARIES ...])
function(add_st80w_library target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE st80w_contract)
  target_compile_definitions(${target} PRIVATE ST80W_BUILDING_LIBRARY)
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ST80W
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  if(WIN32)
    target_sources(${target} PRIVATE ${ST80W_DEF_FILE})
    set_target_properties(${target} PROPERTIES PREFIX "")
  endif()
endfunction()

# On Windows, programs import the operations by ordinal through an import
# library made from the module-definition file alone, so that they do not
# depend on which implementation of the library is built.
if(WIN32)
  set(ST80W_IMPORT_LIB ${CMAKE_BINARY_DIR}/libst80w_ordinals.a)
  add_custom_command(OUTPUT ${ST80W_IMPORT_LIB}
                     COMMAND ${CMAKE_DLLTOOL} -d ${ST80W_DEF_FILE} -l ${ST80W_IMPORT_LIB}
                     DEPENDS ${ST80W_DEF_FILE}
                     COMMENT "Import library for ST80W.dll (by ordinal)")
  add_custom_target(st80w_import_lib DEPENDS ${ST80W_IMPORT_LIB})
  add_library(st80w_imports INTERFACE)
  target_link_libraries(st80w_imports INTERFACE ${ST80W_IMPORT_LIB})
  add_dependencies(st80w_imports st80w_import_lib)
endif()
