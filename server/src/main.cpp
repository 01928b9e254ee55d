#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "GameServer.h"
#include "Options.h"

int main(int argc, char** argv) {
  hlserver::Options options;
  std::string error;
  bool help = false;
  if (!hlserver::ParseOptions(argc, argv, options, error, help)) {
    std::fprintf(stderr, "heartline-server: %s\n%s", error.c_str(), hlserver::UsageText().c_str());
    return 2;
  }
  if (help) {
    std::printf("%s", hlserver::UsageText().c_str());
    return 0;
  }
  if (options.die_with_parent) {
    pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;  // the parent left before the request took hold
  }
  // Writes to a connection the client closed must fail, not end the process.
  signal(SIGPIPE, SIG_IGN);
  // Termination signals are taken by the main thread alone (see GameServer::Run); every thread
  // started from here on inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    hlserver::GameServer server(options);
    return server.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "heartline-server: %s\n", e.what());
    return 1;
  }
}
