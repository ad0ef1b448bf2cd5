/*
 * Trades the shared mesh for a private copy on the first mesh() call; reading fields makes it
 * shared again.
 */
#include "platform/render/MeshFilter.h"

#include "platform/engine/Fields.h"

namespace engine {

void MeshFilter::Bind(Fields& f) {
  f("sharedMesh", _mesh);
  if (f.IsReading()) _owned = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!_owned && _mesh) {
    _mesh = _mesh->Copy();
    _owned = true;
  }
  return _mesh;
}

}  // namespace engine
