/*
 * Invokes its event once per update while the pointer handlers' flag is set.
 */
#include "kit/PointerStay.h"

#include "platform/engine/Fields.h"

namespace TPSShooter::UI {

void PointerStay::Bind(engine::Fields& f) {
  f("onPointerStay", onPointerStay.persistentCalls);
}

void PointerStay::Update() {
  if (_pressed) onPointerStay.Invoke();
}

}  // namespace TPSShooter::UI
