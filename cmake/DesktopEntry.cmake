# Run by `cmake --install`: writes the desktop entry from WX_DESKTOP_ENTRY_TEMPLATE, naming the
# installed program by its full path. Exec quotes the path as the Desktop Entry rules ask (a
# prefix may hold spaces, quotes or dollars); TryExec takes it as a plain string.
set(program "${CMAKE_INSTALL_PREFIX}/bin/wendrix")
# Inside quotes of Exec: \ " ` $ take a backslash; then, as in every string value, each
# backslash is written twice, and a percent sign is doubled.
string(REPLACE "\\" "\\\\" exec "${program}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(WX_EXEC "\"${exec}\"")
string(REPLACE "\\" "\\\\" WX_TRY_EXEC "${program}")
configure_file("${WX_DESKTOP_ENTRY_TEMPLATE}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/wendrix.desktop" @ONLY)
