# Builds the .deb with cpack, unpacks it into a fresh root and runs what it
# installed from there: the editor's and the monitor's --version without a
# display, the tools, a plug-in installed from the program folder, the
# launcher entries' check.
# Variables: BINARY_DIR (the build), WORK (a scratch folder), VERSION.
# check(MESSAGE condition...): stops the test with MESSAGE unless the condition holds.
macro(check message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}")
  endif()
endmacro()

function(run_ok out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${stdout}${stderr}")
  endif()
  set(${out} "${stdout}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/root ${WORK}/registry ${WORK}/home)
run_ok(ignored ${CMAKE_CPACK_COMMAND} -G DEB --config ${BINARY_DIR}/CPackConfig.cmake -B ${WORK}/out)
file(GLOB debs ${WORK}/out/*.deb)
list(LENGTH debs count)
check("expected one .deb in ${WORK}/out, found: ${debs}" count EQUAL 1)

# Dependencies: what the binaries link, found by dpkg-shlibdeps, and the Qt plug-ins.
run_ok(depends dpkg-deb -f ${debs} Depends)
foreach(package libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 libqscintilla2-qt6 libpugixml1v5 libcairo2
                libc6 libxcb1 qt6-qpa-plugins libqt6svg6)
  string(FIND "${depends}" "${package}" at)
  check("Depends lacks ${package}: ${depends}" NOT at EQUAL -1)
endforeach()

set(root ${WORK}/root)
run_ok(ignored dpkg-deb -x ${debs} ${root})
set(program ${root}/usr/lib/vorletted)
foreach(file usr/bin/vorletted usr/bin/nvmonitor usr/bin/nmltool usr/bin/nvplugin usr/bin/nvregsvr
             usr/lib/vorletted/vorletted usr/lib/vorletted/nvmonitor
             usr/lib/vorletted/NV2Gen_CPUinfo.so usr/lib/vorletted/NV2Vis_Graph.so
             usr/lib/vorletted/DVGeneral.xml usr/lib/vorletted/DVVisual.xml usr/lib/vorletted/DVForm.xml
             usr/lib/vorletted/examples/cpu-graph.nml "usr/lib/vorletted/templates/template_Form_CPU Load Graph.xml"
             usr/share/applications/vorletted.desktop usr/share/icons/hicolor/scalable/apps/vorletted.svg
             usr/share/mime/packages/vorletted.xml usr/share/applications/nvmonitor.desktop
             usr/share/icons/hicolor/scalable/apps/nvmonitor.svg)
  check("the package lacks ${file}" EXISTS ${root}/${file})
endforeach()
file(GLOB strays ${program}/nvtest_* ${program}/*Test* ${root}/usr/bin/*_tests)
list(LENGTH strays strayCount)
check("test files in the package: ${strays}" strayCount EQUAL 0)
foreach(program vorletted nvmonitor)
  file(READ_SYMLINK ${root}/usr/bin/${program} link)
  check("usr/bin/${program} should be a relative link, is ${link}" NOT IS_ABSOLUTE ${link})
endforeach()

# The editor answers without a display; the tools run from the unpacked root.
set(env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
    NV_REGISTRY_DIR=${WORK}/registry HOME=${WORK}/home --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME)
foreach(tool vorletted nvmonitor nmltool nvplugin nvregsvr)
  run_ok(out ${env} ${root}/usr/bin/${tool} --version)
  set(expected "${tool} ${VERSION}\n")
  check("${tool} --version printed: ${out}" out STREQUAL expected)
endforeach()
run_ok(out ${env} ${root}/usr/bin/vorletted --help)
string(FIND "${out}" "Usage: vorletted" at)
check("vorletted --help printed: ${out}" at EQUAL 0)
run_ok(out ${env} ${root}/usr/bin/nvmonitor --help)
string(FIND "${out}" "Usage: nvmonitor" at)
check("nvmonitor --help printed: ${out}" at EQUAL 0)
# Asking a monitor that does not run needs no display either.
execute_process(COMMAND ${env} XDG_RUNTIME_DIR=${WORK}/home ${root}/usr/bin/nvmonitor --quit
                ${program}/examples/cpu-graph.nml RESULT_VARIABLE rc ERROR_VARIABLE stderr)
string(FIND "${stderr}" "no monitor plays" at)
check("nvmonitor --quit without a monitor (${rc}): ${stderr}" rc EQUAL 1 AND NOT at EQUAL -1)
run_ok(out ${env} ${root}/usr/bin/nvplugin install ${program}/NV2Gen_CPUinfo.so)
run_ok(out ${env} ${root}/usr/bin/nvplugin list)
string(FIND "${out}" "${program}" at)
string(FIND "${out}" "CPU" cpu)
check("nvplugin list after installing from the package: ${out}" NOT cpu EQUAL -1)
run_ok(out ${env} ${root}/usr/bin/nmltool format ${program}/examples/cpu-graph.nml)
string(FIND "${out}" "<nml" at)
check("nmltool format printed: ${out}" NOT at EQUAL -1)

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  run_ok(out ${VALIDATE} ${root}/usr/share/applications/vorletted.desktop)
  run_ok(out ${VALIDATE} ${root}/usr/share/applications/nvmonitor.desktop)
else()
  message(WARNING "desktop-file-validate not found; the launcher entry was not checked")
endif()
# The file type compiles into the MIME database and names the editor's entry.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  run_ok(out ${UPDATE_MIME} ${root}/usr/share/mime)
  file(READ ${root}/usr/share/mime/globs2 globs)
  string(FIND "${globs}" "application/x-norvane-layout:*.nml" at)
  check("*.nml is not the layout type: ${globs}" NOT at EQUAL -1)
endif()
# Both programs offer themselves for layouts: the editor and the monitor.
foreach(program vorletted nvmonitor)
  file(READ ${root}/usr/share/applications/${program}.desktop entry)
  string(FIND "${entry}" "MimeType=application/x-norvane-layout;" at)
  check("the launcher entry of ${program} does not open layouts" NOT at EQUAL -1)
  string(FIND "${entry}" "Exec=${program} %f" at)
  check("the launcher entry of ${program} does not start it on the file" NOT at EQUAL -1)
endforeach()
file(REMOVE_RECURSE ${WORK})
