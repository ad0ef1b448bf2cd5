/*
 * Listens to the road's events from construction to destruction, printing them as timed lines
 * while holding vibrations back as counts by type.
 */
#include "app/RoadPrinter.h"

#include "platform/engine/Engine.h"

namespace app {

RoadPrinter::RoadPrinter(std::FILE* out, bool eachVibration) : _out(out), _eachVibration(eachVibration) {
  _key = engine::Road::noted().Add([this](const engine::RoadEvent& e) {
    if (e.kind == "haptic" && !_eachVibration) {
      ++_vibrations[e.detail];
      return;
    }
    // A level's vibrations read before its end; those of a scene without one, before the next scene.
    if (e.kind == "level-end" || e.kind == "scene") PrintVibrations();
    if (e.kind == "level-end") ++_levelEnds;
    Print(e.kind, e.detail);
  });
}

RoadPrinter::~RoadPrinter() {
  // The listener captures this, so it must be removed before the object goes; the vibrations still
  // held are printed afterwards.
  engine::Road::noted().Remove(_key);
  PrintVibrations();
}

void RoadPrinter::Print(const std::string& kind, const std::string& detail) {
  // Without a current engine there is no clock to read, so the line shows 0.00.
  double t = engine::Engine::HasCurrent() ? engine::Time::unscaledTimeAsDouble() : 0.0;
  std::fprintf(_out, "[%8.2fs] %-12s %s\n", t, kind.c_str(), detail.c_str());
  std::fflush(_out);
}

void RoadPrinter::PrintVibrations() {
  if (_vibrations.empty()) return;
  int total = 0;
  std::string byType;
  for (const auto& [type, count] : _vibrations) {
    total += count;
    // The map sorts by type: three "light" and one "heavy" give "4 vibrations (heavy 1, light 3)".
    byType += (byType.empty() ? "" : ", ") + type + " " + std::to_string(count);
  }
  _vibrations.clear();
  Print("haptic", std::to_string(total) + (total == 1 ? " vibration (" : " vibrations (") + byType + ")");
}

}  // namespace app
