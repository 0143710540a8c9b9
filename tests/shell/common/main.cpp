#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
  // Lines end in "\n" alone, as CTest's reading of the list of cases needs;
  // Windows' C library would write "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
