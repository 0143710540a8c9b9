# scale_icon, the build's maker of the icon theme's PNGs, refuses what it
# cannot make, naming what was wrong: a size it makes no picture for, and a
# picture that is not the 32 x 32 pixel art. SCALE_ICON, XPM, WORK.
file(MAKE_DIRECTORY "${WORK}")

# run(STATUS PATTERN ARGUMENT...): scale_icon must end with STATUS and say PATTERN.
function(run status pattern)
  execute_process(COMMAND "${SCALE_ICON}" ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  if(NOT result STREQUAL status OR NOT said MATCHES "${pattern}")
    list(JOIN ARGN " " arguments)
    message(SEND_ERROR "scale_icon ${arguments}: status ${result}, said \"${said}\"; expected ${status} and \"${pattern}\"")
  endif()
endfunction()

foreach(size 0 14 17 63 544 64px)
  run(2 "not \"${size}\"" "${XPM}" ${size} "${WORK}/refused.png")
endforeach()
run(0 "^$" "${XPM}" 16 "${WORK}/16.png")
run(1 "is 16 x 16 pixels, not 32 x 32" "${WORK}/16.png" 32 "${WORK}/refused.png")
run(1 "cannot read the image" "${WORK}/missing.xpm" 32 "${WORK}/refused.png")
run(2 "usage: scale_icon SOURCE SIZE OUTPUT.png" "${XPM}" 32)
