// kivo-backend: the local stand-in of the publisher's backend as a process of its own.
//   kivo-backend [--port N] [--db FILE] [--settings FILE] [--verbose]

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/engine/Log.h"
#include "tools/backend/BackendServer.h"

namespace {

// A signal handler may safely write little more than this type. It therefore just sets the flag,
// and main's loop does the stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

// The exit status is 2 for a wrong command line, 1 when the settings or the server fail, and 0
// after a stop by signal.
int Usage() {
  std::cerr << "usage: kivo-backend [--port N] [--db FILE] [--settings FILE] [--verbose]\n"
               "  --port      loopback port to listen on (default 0: a free one)\n"
               "  --db        SQLite file for accounts, sessions and events (default kivo-backend.db)\n"
               "  --settings  JSON: apiKeys, consentNeeded, debugPanel, batchSize, sessionLifetimeSeconds\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string db = "kivo-backend.db";
  kivo::backend::BackendSettings settings;
  bool haveSettings = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it as an option;
    // null when the option came last.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--port") {
      const char* v = value();
      char* end = nullptr;
      long p = v ? std::strtol(v, &end, 10) : -1;
      // `v` is tested first because `end` stays null without it. Trailing text is refused: "80x"
      // leaves `end` at the x.
      if (!v || *end != '\0' || p < 0 || p > 65535) return Usage();
      port = static_cast<int>(p);
    } else if (arg == "--db") {
      const char* v = value();
      if (!v) return Usage();
      db = v;
    } else if (arg == "--settings") {
      const char* v = value();
      if (!v) return Usage();
      std::string error;
      auto loaded = kivo::backend::BackendSettings::LoadFile(v, error);
      if (!loaded) {
        std::cerr << "kivo-backend: " << error << "\n";
        return 1;
      }
      settings = *loaded;
      haveSettings = true;
    } else if (arg == "--verbose") {
      engine::Log::SetEcho(true);
    } else {
      return Usage();
    }
  }
  if (!haveSettings || settings.apiKeys.empty())
    std::cerr << "kivo-backend: no API keys configured (--settings): every login will be refused\n";

  kivo::backend::BackendServer server(settings, db);
  std::string error;
  if (!server.Start(static_cast<uint16_t>(port), error)) {
    std::cerr << "kivo-backend: cannot start: " << error << "\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // std::endl flushes, so a parent process reading through a pipe sees the address at once.
  std::cout << "kivo-backend listening on " << server.Url() << std::endl;
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Reached within about 100 ms of the signal, on the main thread rather than in the handler.
  server.Stop();
  return 0;
}
