# What the runtime tree holds besides the programs and modules their own folders build and
# install: the resource files of the four languages, the help pages of every language, the
# icons, the plug-in folder, and the desktop entry of an installed tree.
# Made here rather than by the rules that write into them: not every generator makes an output's folder.
file(MAKE_DIRECTORY ${WX_RUNTIME_DIR}/lib/wendrix/Plug-Ins)
foreach(letter IN LISTS WX_APP_LANGUAGES)
  file(MAKE_DIRECTORY ${WX_RUNTIME_DIR}/share/wendrix/${letter})
endforeach()

# wx_runtime_outputs_in_place(<dir>): the programs and modules of <dir> and the folders below
# it that the runtime tree holds stay where their folders say. A multi-config generator
# (Ninja Multi-Config, an IDE's) would put each in a folder of its configuration
# (bin/Debug/wendrix), where nothing finds it, unless the folder is a generator expression.
function(wx_runtime_outputs_in_place dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    foreach(kind RUNTIME LIBRARY)
      get_target_property(out ${target} ${kind}_OUTPUT_DIRECTORY)
      string(FIND "${out}" "${WX_RUNTIME_DIR}/" at)
      if(out AND at EQUAL 0)
        set_target_properties(${target} PROPERTIES ${kind}_OUTPUT_DIRECTORY "$<1:${out}>")
      endif()
    endforeach()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    wx_runtime_outputs_in_place(${folder})
  endforeach()
endfunction()
wx_runtime_outputs_in_place(${CMAKE_SOURCE_DIR})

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
# The application's icon in the hicolor theme's folders, at each size drawn and scalable; the
# windows take theirs from the same files.
set(WX_ICON_FILES "")
foreach(size 16 32 48 64 128 256 scalable)
  if(size STREQUAL "scalable")
    set(from ${CMAKE_SOURCE_DIR}/resources/desktop/icons/wendrix.svg)
    set(out ${WX_RUNTIME_DIR}/share/icons/hicolor/scalable/apps/wendrix.svg)
  else()
    set(from ${CMAKE_SOURCE_DIR}/resources/desktop/icons/wendrix-${size}.png)
    set(out ${WX_RUNTIME_DIR}/share/icons/hicolor/${size}x${size}/apps/wendrix.png)
  endif()
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${out} DEPENDS ${from} VERBATIM)
  list(APPEND WX_ICON_FILES ${out})
endforeach()
add_custom_target(wx_icons ALL DEPENDS ${WX_ICON_FILES})

foreach(letter IN LISTS WX_APP_LANGUAGES)
  install(FILES ${WX_RUNTIME_DIR}/share/wendrix/${letter}/Wendrix.rsrc DESTINATION share/wendrix/${letter})
endforeach()
install(DIRECTORY ${WX_RUNTIME_DIR}/share/wendrix/help DESTINATION share/wendrix)
install(DIRECTORY DESTINATION lib/wendrix/Plug-Ins)
install(DIRECTORY ${WX_RUNTIME_DIR}/share/icons DESTINATION share)
# The desktop entry names the installed program by its full path, known only at install time
# (`cmake --install --prefix DIR`).
install(CODE "set(WX_DESKTOP_ENTRY_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/desktop/wendrix.desktop.in\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/DesktopEntry.cmake)
