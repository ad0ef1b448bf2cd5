#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class Fields;

// A settings asset or other shared resource loaded by path (loaded once, shared by all users).
class Asset : public Object {
 public:
  virtual void Bind(Fields&) {}
  // Called once after its fields were read.
  virtual void OnLoaded() {}
  // What makes the loaded asset unusable (a name that refers to nothing), asked after OnLoaded; each
  // fails the load like a field of the wrong type.
  virtual std::vector<std::string> LoadErrors() const { return {}; }
  const std::string& path() const { return _path; }
  void SetPath(std::string_view path) { _path = path; }

 private:
  std::string _path;
};

}  // namespace engine
