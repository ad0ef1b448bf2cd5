#pragma once

#include <cstdio>

#include "platform/engine/Road.h"

namespace app {

// Prints each road event as one line with the game time; counts level ends.
class RoadPrinter {
 public:
  explicit RoadPrinter(std::FILE* out);
  ~RoadPrinter();
  RoadPrinter(const RoadPrinter&) = delete;
  RoadPrinter& operator=(const RoadPrinter&) = delete;
  int levelEnds() const { return _levelEnds; }

 private:
  std::FILE* _out;
  engine::ListenerKey _key;
  int _levelEnds = 0;
};

}  // namespace app
