# nv_ship_files(TARGET name FILES files... [SUBDIR dir] KIND text)
# Copies files that ship with the editor beside the program (into SUBDIR of
# it when given), each as its own dependency, so an edited file is copied
# again; the target builds them all.
function(nv_ship_files)
  cmake_parse_arguments(ARG "" "TARGET;SUBDIR;KIND" "FILES" ${ARGN})
  set(folder ${NV_BIN_DIR})
  if(ARG_SUBDIR)
    set(folder ${NV_BIN_DIR}/${ARG_SUBDIR})
  endif()
  set(outputs)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(name ${file} NAME)
    set(out ${folder}/${name})
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${out}
      DEPENDS ${file}
      COMMENT "Copying ${ARG_KIND} ${name}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
