/*
 * Hands six component types to the type registry, each under a string equal to its class name.
 * Scene files use these strings, so changing one breaks existing scenes even when the class stays
 * the same.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes() {
  TypeRegistry::RegisterComponent<BoxCollider>("BoxCollider");
  TypeRegistry::RegisterComponent<SphereCollider>("SphereCollider");
  TypeRegistry::RegisterComponent<CapsuleCollider>("CapsuleCollider");
  TypeRegistry::RegisterComponent<MeshCollider>("MeshCollider");
  TypeRegistry::RegisterComponent<EdgeCollider2D>("EdgeCollider2D");
  TypeRegistry::RegisterComponent<Rigidbody>("Rigidbody");
}

}  // namespace engine
