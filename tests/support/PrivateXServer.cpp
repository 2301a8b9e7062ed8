// The server as a child process: Xvfb picks a free display number itself and says which. It
// ends with the process that started it, however that ends (a crash, a test's time limit).
#include "tests/support/PrivateXServer.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

TPrivateXServer::TPrivateXServer(int width, int height, bool glx) {
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x24",
                                   "-nolisten", "tcp", "-noreset"};
  if (!glx) args.insert(args.end(), {"-extension", "GLX"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return;
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Nothing that could wait for a lock until the exec. The server writes its display number to
    // descriptor 3 once it accepts connections, and holds none of the test's other descriptors
    // (a pipe another process waits to see closed).
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::dup2(pipe[1], 3);
    ::close_range(4, ~0U, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe[1]);
  if (pid_ < 0) {
    pid_ = 0;
    ::close(pipe[0]);
    return;
  }
  std::string number;
  char c = 0;
  while (::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipe[0]);
  if (!number.empty()) name_ = ":" + number;
}

TPrivateXServer::~TPrivateXServer() {
  if (!pid_) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}
