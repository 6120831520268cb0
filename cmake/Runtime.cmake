# What the runtime tree holds besides the programs and modules their own folders build and
# install: the resource file, the help pages of every language, the icon the windows show, the
# plug-in folder, and the desktop entry and icon of an installed tree.
file(MAKE_DIRECTORY ${WX_RUNTIME_DIR}/lib/wendrix/Plug-Ins ${WX_RUNTIME_DIR}/share/wendrix)

# wx_runtime_files(<target> <from> <pattern> <to>): a target that copies the files below <from>
# matching <pattern> into the runtime tree's <to>, each keeping its path below <from>.
function(wx_runtime_files target from pattern to)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${from} ${from}/${pattern})
  set(outputs "")
  foreach(file IN LISTS files)
    set(out ${WX_RUNTIME_DIR}/${to}/${file})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from}/${file} ${out}
      DEPENDS ${from}/${file} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

wx_runtime_files(wx_help ${CMAKE_SOURCE_DIR}/resources/help "*/index.html" share/wendrix/help)
# The program's icon for the window system: every PNG of resources/desktop, at whatever sizes
# are drawn there, read at the first window from share/wendrix/icons.
wx_runtime_files(wx_icons ${CMAKE_SOURCE_DIR}/resources/desktop "*.png" share/wendrix/icons)

install(FILES ${WX_APP_RESOURCE_FILE} DESTINATION share/wendrix)
install(DIRECTORY ${WX_RUNTIME_DIR}/share/wendrix/help ${WX_RUNTIME_DIR}/share/wendrix/icons DESTINATION share/wendrix)
install(DIRECTORY DESTINATION lib/wendrix/Plug-Ins)
# The desktop entry names the installed program by its full path, known only at install time
# (`cmake --install --prefix DIR`).
install(CODE "set(WX_BIN \"\${CMAKE_INSTALL_PREFIX}/bin\")
  configure_file(\"${CMAKE_SOURCE_DIR}/resources/desktop/wendrix.desktop.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/wendrix.desktop\" @ONLY)")
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/wendrix.png DESTINATION share/icons/hicolor/64x64/apps)
