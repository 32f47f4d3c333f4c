# nv_add_plugin_module(NAME SOURCES a.cpp ... [LIBS lib...]
#                      [VERSION a.b.c.d] [PRODUCT_VERSION_TEXT text] [ICON file.png])
# One plug-in library: an in-process server module in the program folder
# that links only the platform layer and the SDK (plus LIBS), exports nothing
# but the server entry points, and is registered, installed and packaged with
# the other plug-ins (the global property NV_PLUGIN_MODULES lists them).
function(nv_add_plugin_module name)
  cmake_parse_arguments(ARG "" "VERSION;PRODUCT_VERSION_TEXT;ICON" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE nv2sdk nvplatform ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${NV_BIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # Every symbol must resolve against the platform layer at link time, not at
  # load (the sanitizer runtime lives in the executable, so not there).
  if(NOT NV_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # Only the server exports leave the library; inline library code (which
  # visibility settings do not reach) stays local, so the module can unload.
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports.map)
  file(WRITE ${exports} "{ global: DllGetClassObject; DllCanUnloadNow; DllRegisterServer; DllUnregisterServer; NvGetServerClassId; local: *; };\n")
  target_link_options(${name} PRIVATE -Wl,--version-script=${exports})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports})
  nv_target_warnings(${name})
  if(ARG_VERSION AND COMMAND nv_embed_resources)
    set(extra)
    if(ARG_PRODUCT_VERSION_TEXT)
      list(APPEND extra PRODUCT_VERSION_TEXT "${ARG_PRODUCT_VERSION_TEXT}")
    endif()
    if(ARG_ICON)
      list(APPEND extra ICON ${ARG_ICON})
    endif()
    nv_embed_resources(${name} VERSION ${ARG_VERSION} ${extra})
  endif()
  set_property(GLOBAL APPEND PROPERTY NV_PLUGIN_MODULES ${name})
endfunction()
