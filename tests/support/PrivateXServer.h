// An Xvfb of the test's own: no other client takes its input focus, moves its pointer, grabs it
// or draws over its windows.
#pragma once

#include <sys/types.h>

#include <string>

class TPrivateXServer {
 public:
  // Starts Xvfb with one 24-bit screen of that size, with or without the GLX extension; ready
  // for connections once the constructor returns.
  TPrivateXServer(int width, int height, bool glx = true);
  // Stops the server.
  ~TPrivateXServer();
  TPrivateXServer(const TPrivateXServer&) = delete;
  TPrivateXServer& operator=(const TPrivateXServer&) = delete;

  // ":<number>", empty when the server did not start.
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};
