# Installation of the application: the editor, the monitor and the tools on
# the path, the program folder (the editor and the monitor themselves, the
# delivered plug-ins and the files they read beside themselves) under
# lib/vorletted, the launcher entries, icons and the layout file type under
# share/. `cpack -G DEB` packs the same tree.
include(GNUInstallDirs)

set(NV_PROGRAM_DIR lib/vorletted)

# The editor lives in the program folder, so its own location names the
# folder it reads from; bin/vorletted is a relative link to it.
file(RELATIVE_PATH _nv_to_libdir /${NV_PROGRAM_DIR} /${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH _nv_to_program /${CMAKE_INSTALL_BINDIR} /${NV_PROGRAM_DIR}/vorletted)
set(_nv_program_rpath "$ORIGIN;$ORIGIN/${_nv_to_libdir}")

get_property(_nv_program_targets GLOBAL PROPERTY NV_PLUGIN_MODULES)
list(APPEND _nv_program_targets vorletted nvmonitor)
foreach(target IN LISTS _nv_program_targets)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${_nv_program_rpath}")
    install(TARGETS ${target}
      RUNTIME DESTINATION ${NV_PROGRAM_DIR} COMPONENT application
      LIBRARY DESTINATION ${NV_PROGRAM_DIR} COMPONENT application)
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/defaults/DVGeneral.xml ${PROJECT_SOURCE_DIR}/defaults/DVVisual.xml
  ${PROJECT_SOURCE_DIR}/defaults/DVForm.xml
  DESTINATION ${NV_PROGRAM_DIR} COMPONENT application)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${NV_PROGRAM_DIR}/examples
  COMPONENT application FILES_MATCHING PATTERN "*.nml")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/templates/ DESTINATION ${NV_PROGRAM_DIR}/templates
  COMPONENT application FILES_MATCHING PATTERN "*.xml")
# Tutorials are found beside the program, not in a folder of their own.
file(GLOB NV_INSTALL_TUTORIALS ${PROJECT_SOURCE_DIR}/tutorials/*.tss)
install(FILES ${NV_INSTALL_TUTORIALS} DESTINATION ${NV_PROGRAM_DIR} COMPONENT application)

if(TARGET vorletted)
  install(CODE "
    set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vorletted\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${_link}\")
    file(CREATE_LINK \"${_nv_to_program}\" \"\${_link}\" SYMBOLIC)
    message(STATUS \"Installing: \${_link} -> ${_nv_to_program}\")" COMPONENT application)

  install(FILES ${PROJECT_SOURCE_DIR}/desktop/vorletted.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT application)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/vorletted.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT application)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/vorletted-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vorletted.xml COMPONENT application)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/application-x-norvane-layout.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes COMPONENT application)
endif()

# The desktop monitor lives in the program folder beside the editor (which
# starts it from there) and the plug-ins; bin/nvmonitor links to it. Its
# launcher entry offers it for *.nml layouts beside the editor.
if(TARGET nvmonitor)
  file(RELATIVE_PATH _nv_to_monitor /${CMAKE_INSTALL_BINDIR} /${NV_PROGRAM_DIR}/nvmonitor)
  install(CODE "
    set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/nvmonitor\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${_link}\")
    file(CREATE_LINK \"${_nv_to_monitor}\" \"\${_link}\" SYMBOLIC)
    message(STATUS \"Installing: \${_link} -> ${_nv_to_monitor}\")" COMPONENT application)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/nvmonitor.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT application)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/nvmonitor.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT application)
endif()

# The package: one .deb with the application, the tools and the SDK. Its
# dependencies are those of the libraries the binaries link (dpkg-shlibdeps),
# plus the Qt plug-ins loaded at run time: the X11/Wayland platform and SVG icons.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorletted)
set(CPACK_PACKAGE_VENDOR "The VorlettEd developers")
set(CPACK_PACKAGE_CONTACT "The VorlettEd developers <vorletted@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "WYSIWYG editor for NML desktop-monitor layouts")
set(CPACK_PACKAGE_DESCRIPTION "VorlettEd designs the NML layouts of a desktop system monitor:\n\
forms, graphs and sensors drawn live by their plug-ins. Ships the editor, the\n\
desktop monitor that plays the layouts, the CPU-information and graph\n\
plug-ins, command-line tools and the plug-in SDK.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libnvplatform comes with the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${NV_BIN_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
