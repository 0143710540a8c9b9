# cmake -D PROGRAMS=a.exe|b.exe -D README=... -D STRIP=... -D STAGE=... -D FOLDER=...
#       -D MAKENSIS=... -D NSIS_OPTIONS=... -D NSIS_SCRIPT=... -D VERSION=...
#       -D PYTHON=... -D SETUP=... -D ZIP=... -P package.cmake
# Stages the stripped programs and README.txt in STAGE/FOLDER, signs the
# programs when a certificate is named (sign-exe beside this file), then
# writes the installer SETUP and the zip ZIP (holding FOLDER).
#
# The same programs give the same bytes: every time stamp (the PE headers'
# that strip writes, the files' in the installer and the zip) is
# SOURCE_DATE_EPOCH from the environment, ./kelvaron-dev's last commit time,
# or a fixed one when it is not set.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} 1767225600)  # 2026-01-01 00:00:00 UTC
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})
set(sign ${CMAKE_CURRENT_LIST_DIR}/sign-exe)

set(folder ${STAGE}/${FOLDER})
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "|" ";" NSIS_OPTIONS "${NSIS_OPTIONS}")
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${folder})
set(staged "")
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${STRIP} -o ${folder}/${name} ${program} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${sign} ${folder}/${name} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND staged ${folder}/${name})
endforeach()
file(COPY ${README} DESTINATION ${folder})
execute_process(COMMAND touch -d @${epoch} ${staged} ${folder}/README.txt COMMAND_ERROR_IS_FATAL ANY)

set(nsis_options ${NSIS_OPTIONS})
if(DEFINED ENV{KELVARON_SIGN_CERT} AND NOT "$ENV{KELVARON_SIGN_CERT}" STREQUAL "")
  list(APPEND nsis_options -DSIGN=${sign})
endif()
execute_process(
  COMMAND ${MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DSTAGE=${folder} -DOUTFILE=${SETUP} ${nsis_options} ${NSIS_SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)

file(REMOVE ${ZIP})
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_zip.py ${ZIP} ${folder} ${epoch}
  COMMAND_ERROR_IS_FATAL ANY)
