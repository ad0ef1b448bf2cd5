/*
 * Binds the type names found in data files to the C++ classes that stand for them, assets through
 * one registry call and components through another.
 */
#include "platform/render/RenderTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"

namespace engine {

// The strings are part of the file format: a class can be renamed freely while its string stays,
// but changing a string breaks the files that use it. A new render type needs its line here, under
// the call that fits its base, as with Mesh (an Asset) and MeshFilter (a Component).
void RegisterRenderTypes() {
  TypeRegistry::RegisterAsset<Mesh>("Mesh");
  TypeRegistry::RegisterAsset<Material>("Material");
  TypeRegistry::RegisterAsset<Texture2D>("Texture2D");
  TypeRegistry::RegisterAsset<Sprite>("Sprite");
  TypeRegistry::RegisterAsset<RenderTexture>("RenderTexture");
  TypeRegistry::RegisterComponent<SpriteMask>("SpriteMask");
  TypeRegistry::RegisterComponent<MeshFilter>("MeshFilter");
  TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
  TypeRegistry::RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  TypeRegistry::RegisterComponent<SpriteRenderer>("SpriteRenderer");
  TypeRegistry::RegisterComponent<LineRenderer>("LineRenderer");
  TypeRegistry::RegisterComponent<TextMesh>("TextMesh");
}

}  // namespace engine
