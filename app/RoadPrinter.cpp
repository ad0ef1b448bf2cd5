#include "app/RoadPrinter.h"

#include "platform/engine/Engine.h"

namespace app {

RoadPrinter::RoadPrinter(std::FILE* out) : _out(out) {
  _key = engine::Road::noted().Add([this](const engine::RoadEvent& e) {
    if (e.kind == "level-end") ++_levelEnds;
    double t = engine::Engine::HasCurrent() ? engine::Time::unscaledTimeAsDouble() : 0.0;
    std::fprintf(_out, "[%8.2fs] %-12s %s\n", t, e.kind.c_str(), e.detail.c_str());
    std::fflush(_out);
  });
}

RoadPrinter::~RoadPrinter() { engine::Road::noted().Remove(_key); }

}  // namespace app
