#include "app/App.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/Platform.h"

namespace hl {

int RunApp(int argc, char** argv) {
  EngineSettings settings;
  settings.headless = false;
  long frames = 0;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--headless") settings.headless = true;
    else if (a == "--frames") frames = std::atol(next().c_str());
    else if (a == "--screenshot") screenshot = next();
    else if (a == "--data-dir") Platform::SetPersistentDataPath(next());
  }
  Engine::Get().Init(settings);
  int code = Engine::Get().Run(frames);
  if (!screenshot.empty()) Engine::Get().Screenshot(screenshot);
  Engine::Get().Shutdown();
  return code;
}

}  // namespace hl
