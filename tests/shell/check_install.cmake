# Installs the build into PREFIX and checks that a desktop finds the program
# there: its entry, its icons in the theme, its AppStream data, its man pages.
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
