# Header-only and source libraries of the Linux host, made usable in the
# MinGW cross build without putting the host's /usr/include on its path.

# nlohmann-json: the host's headers, copied into the build folder, behind the
# target name its package config would give.
set(kelvaron_host_nlohmann /usr/include/nlohmann)
if(NOT EXISTS ${kelvaron_host_nlohmann}/json.hpp)
  message(FATAL_ERROR "${kelvaron_host_nlohmann}/json.hpp missing: install nlohmann-json3-dev "
                      "(scripts/install-deps windows)")
endif()
file(COPY ${kelvaron_host_nlohmann} DESTINATION ${CMAKE_BINARY_DIR}/host-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/host-include)

# GoogleTest: Debian's source, built as part of this build (tests only).
if(BUILD_TESTING)
  set(kelvaron_host_googletest /usr/src/googletest/googletest)
  if(NOT EXISTS ${kelvaron_host_googletest}/CMakeLists.txt)
    message(FATAL_ERROR "${kelvaron_host_googletest} missing: install googletest "
                        "(scripts/install-deps windows)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${kelvaron_host_googletest} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Not our code: its warnings are not ours to fail on.
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)  # GTest::gtest, GTest::gtest_main
endif()
