#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "platform/engine/Road.h"

namespace app {

// Prints each road event as one line with the game time; counts level ends. Vibrations are summed up: one
// "haptic" line with their count by type when the level ends or the scene changes (and at the end), or,
// with `eachVibration` (--verbose), one line each as they come.
class RoadPrinter {
 public:
  explicit RoadPrinter(std::FILE* out, bool eachVibration = false);
  ~RoadPrinter();
  RoadPrinter(const RoadPrinter&) = delete;
  RoadPrinter& operator=(const RoadPrinter&) = delete;
  int levelEnds() const { return _levelEnds; }

 private:
  void Print(const std::string& kind, const std::string& detail);
  void PrintVibrations();
  std::FILE* _out;
  bool _eachVibration;
  engine::ListenerKey _key;
  int _levelEnds = 0;
  std::map<std::string, int> _vibrations;  // by type, since the last summary
};

}  // namespace app
