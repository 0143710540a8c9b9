# cmake -D PROGRAMS=a.exe|b.exe -D README=... -D STRIP=... -D STAGE=... -D FOLDER=...
#       -D MAKENSIS=... -D NSIS_OPTIONS=... -D NSIS_SCRIPT=... -D VERSION=...
#       -D SETUP=... -D ZIP=... -P package.cmake
# Stages the stripped programs and README.txt in STAGE/FOLDER, then writes
# the installer SETUP and the zip ZIP (holding FOLDER).
set(folder ${STAGE}/${FOLDER})
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${folder})
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${STRIP} -o ${folder}/${name} ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(COPY ${README} DESTINATION ${folder})

execute_process(
  COMMAND ${MAKENSIS} -V2 -NOCD -DVERSION=${VERSION} -DSTAGE=${folder} -DOUTFILE=${SETUP} ${NSIS_OPTIONS} ${NSIS_SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)

# Same files, same zip: every entry with one fixed time.
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip "--mtime=2026-01-01 00:00:00 UTC" ${FOLDER}
  WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
