# Installs the build into PREFIX and checks that a desktop finds the program
# there: its entry, its icons in the theme, its AppStream data, its man pages,
# and that the entry starts the program there also when PREFIX is not on PATH.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" OUTPUT_QUIET
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
set(missing "")
foreach(path bin/kelvaron bin/kelvaron-replay
             share/applications/org.example.kelvaron.desktop
             share/metainfo/org.example.kelvaron.metainfo.xml
             share/icons/hicolor/16x16/apps/kelvaron.png share/icons/hicolor/22x22/apps/kelvaron.png
             share/icons/hicolor/24x24/apps/kelvaron.png share/icons/hicolor/32x32/apps/kelvaron.png
             share/icons/hicolor/48x48/apps/kelvaron.png share/icons/hicolor/64x64/apps/kelvaron.png
             share/icons/hicolor/128x128/apps/kelvaron.png share/icons/hicolor/256x256/apps/kelvaron.png
             share/man/man1/kelvaron.1.gz share/man/man1/kelvaron-replay.1.gz)
  if(NOT EXISTS "${PREFIX}/${path}")
    list(APPEND missing ${path})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "not installed in ${PREFIX}:\n  ${missing}")
endif()
# A menu runs Exec as written, with the user's PATH, which holds no PREFIX.
file(STRINGS "${PREFIX}/share/applications/org.example.kelvaron.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${PREFIX}/bin/kelvaron")
  message(FATAL_ERROR "the desktop entry says ${exec}, not Exec=${PREFIX}/bin/kelvaron")
endif()
if(NOT IS_ABSOLUTE "${PREFIX}" OR IS_DIRECTORY "${PREFIX}/bin/kelvaron")
  message(FATAL_ERROR "${PREFIX}/bin/kelvaron is no program")
endif()
