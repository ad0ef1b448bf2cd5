/*
 * Saves a scene's painted textures as PNG files and can check beforehand that a folder will take
 * them. Save, run by the SceneUnloading hook, walks from the root objects down to the painter in
 * each slot and names the file from the scene count, the cleaned names and the slot. With no
 * folder set it does nothing; a failed write is logged and the rest go on.
 */
#include "app/PaintSnapshots.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/paint/DBW_Paintable.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"
#include "platform/storage/FileStorage.h"

namespace app {

namespace {

// Scene and object names come from content: only harmless characters reach the file name.
std::string FilePart(std::string_view name) {
  std::string out;
  for (const char c : name.substr(0, 64)) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    // Works byte by byte: "Room 2/b" becomes "Room_2_b", so a slash in a name cannot point into a
    // subfolder.
    out += plain ? c : '_';
  }
  if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_";
  return out;
}

}  // namespace

std::string PaintSnapshots::FolderProblem(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) return "it is not a folder";
  if (!engine::FileStorage::MakeFolders(folder)) return "it cannot be made";
  // Permission bits do not tell for every user (root writes past them): a file made and removed does.
  std::string probe = (folder / ".write-check-XXXXXX").string();
  // mkstemp fills in the X's in place, hence the writable string, and it creates no folders, so
  // MakeFolders has to come first.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

std::vector<std::filesystem::path> PaintSnapshots::Save(engine::Scene& scene) {
  std::vector<std::filesystem::path> written;
  if (_folder.empty()) return written;
  bool counted = false;
  for (engine::GameObject* root : scene.GetRootGameObjects()) {
    for (kivo::DBW_Paintable* paintable : root->GetComponentsInChildren<kivo::DBW_Paintable>(true)) {
      for (size_t slot = 0; slot < paintable->Textures.size(); ++slot) {
        const kivo::DBW_Painter* painter = paintable->Textures[slot].Painter();
        if (!painter || !painter->Canvas || painter->StampCount() == 0) continue;
        // The count rises once per scene, at its first painted slot. A scene without paint takes
        // no number, so 001 and 002 may have unpainted scenes between them.
        if (!counted) {
          ++_scenes;
          counted = true;
          engine::FileStorage::MakeFolders(_folder);
        }
        char number[16];
        std::snprintf(number, sizeof number, "%03d", _scenes);
        const auto file = _folder / (std::string(number) + "-" + FilePart(scene.name()) + "-" +
                                     FilePart(paintable->gameObject().name()) + "-" + std::to_string(slot) + ".png");
        if (painter->Canvas->SavePNG(file)) {
          written.push_back(file);
          engine::Road::Note("snapshot", file.string());
        } else {
          engine::Log::Error("[APP] The painted texture could not be written to " + file.string());
        }
      }
    }
  }
  return written;
}

}  // namespace app
