// GoogleTest's main for a suite whose every test runs in an X server of its own: whatever other
// clients of the shared test server do with the input focus, the pointer or the screen, this
// suite's windows see only their own doing. The server lives as long as the process; CTest runs
// each test in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/PrivateXServer.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no server, and a death test's child process, started anew for its
  // one test, uses the server of the test that started it.
  if (GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty()) return RUN_ALL_TESTS();
  const TPrivateXServer server(1024, 768);
  if (server.Name().empty()) {
    std::fprintf(stderr, "%s: no X server of its own could be started (Xvfb)\n", argv[0]);
    return 1;
  }
  ::setenv("DISPLAY", server.Name().c_str(), 1);
  return RUN_ALL_TESTS();
}
