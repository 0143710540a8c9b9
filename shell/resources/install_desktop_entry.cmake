# Installs the desktop entry with the program's full path in Exec, as it is
# where this install puts it: a menu then starts it also from a prefix that is
# not on PATH (./kelvaron-dev install PREFIX=...). Run at install time, where
# CMAKE_INSTALL_PREFIX is the prefix installed into; set beforehand:
# kelvaron_entry (the source entry), kelvaron_bindir, kelvaron_datadir (as
# GNUInstallDirs gives them) and kelvaron_scratch (a folder of the build).
if(IS_ABSOLUTE "${kelvaron_bindir}")
  set(program "${kelvaron_bindir}/kelvaron")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${kelvaron_bindir}/kelvaron")
endif()
file(READ "${kelvaron_entry}" entry)
string(REPLACE "\nExec=kelvaron\n" "\nExec=${program}\n" with_path "${entry}")
if(with_path STREQUAL entry)
  message(FATAL_ERROR "${kelvaron_entry} has no line Exec=kelvaron to give the full path")
endif()
get_filename_component(name "${kelvaron_entry}" NAME)
file(WRITE "${kelvaron_scratch}/${name}" "${with_path}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${kelvaron_datadir}/applications" TYPE FILE
     FILES "${kelvaron_scratch}/${name}")
