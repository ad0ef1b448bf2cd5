#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace engine {

class Fields;

// A settings asset or other shared resource loaded by path (loaded once, shared by all users).
class Asset : public Object {
 public:
  virtual void Bind(Fields&) {}
  // Called once after its fields were read.
  virtual void OnLoaded() {}
  const std::string& path() const { return _path; }
  void SetPath(std::string_view path) { _path = path; }

 private:
  std::string _path;
};

}  // namespace engine
