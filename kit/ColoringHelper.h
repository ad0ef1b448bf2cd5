#pragma once

#include <memory>
#include <vector>

#include "core/IntegrationEvents.h"
#include "flow/GameSettings.h"
#include "kit/paint/DBW_Painter.h"
#include "kit/paint/DBW_Types.h"
#include "platform/engine/Component.h"
#include "platform/engine/InterfaceRef.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// A level controller that takes every counted step of the colouring counter (the nail level's and the
// staged-cleaning level's controllers implement it).
class IEachHitColoring {
 public:
  virtual ~IEachHitColoring() = default;
  virtual void EachHitColoring() = 0;
};

// A scene's colouring-coverage counter: turns painted pixel rows (reported by the painter) or touched
// marker objects (reported by ColorTrigger) into a fill ratio, shows it on a fill bar, reports it as level
// progress, sends "IsColoringCompleted" to its own object once the ratio passes percentageToComplete, and
// can forward every counted step to a level controller. At most one per scene, as `instance`.
//
// Scene fields: totalXValues, percentageToComplete, fillBar, gameSettings, obj and boundaryVal (x..y is the
// band of obj's world z inside which painted rows count), useCollider (count markers only), extraHit,
// multiplier, eachHit, gm, cleanerSGm; xval and yval as lists of numbers.
class ColoringHelper : public engine::Component, public DBW_RowReceiver {
 public:
  ColoringHelper();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  // One new painted row was counted (the painter appended its key to xval).
  void CarpetDirtRemoved() override;
  // One marker was hit.
  void HitPlus();
  // The fill recomputed from xval and shown; nothing is sent.
  void UpdateBar();
  // Every counted row key becomes 0; the count stays, so the fill does not drop.
  void ResetToZeroVal();
  // True without a tracked object, or while its world z lies in [boundaryVal.x, boundaryVal.y].
  bool InBoundary() const;

  // The painter's side.
  float RowFillRatio() const override { return currentTotalXValues; }
  float RowFillTotal() const override { return totalXValues; }
  bool TakesPainterRows() const override { return !useCollider && InBoundary(); }
  void TakeRowList(const DBW_RowList& rows) override { xval = rows; }

  static inline engine::Ref<ColoringHelper> instance;

  DBW_RowList xval = std::make_shared<std::vector<int32_t>>();
  std::vector<int32_t> yval;
  float currentTotalXValues = 0.0f;
  float totalXValues = 0.0f;
  IntegrationEvents::Parameters par;
  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::GameObject> obj;
  bool isCompleted = false;
  engine::Ref<engine::Image> fillBar;
  bool useCollider = false;
  float extraHit = 0.0f;
  float multiplier = 1.0f;
  float hitVal = 0.0f;
  bool eachHit = false;
  float percentageToComplete = 0.7f;
  engine::InterfaceRef<IEachHitColoring> gm;
  engine::InterfaceRef<IEachHitColoring> cleanerSGm;
  engine::Vec3 boundaryVal{0.0f};

 private:
  void ShowFill(float fill);
  void Complete();
  void ForwardEachHit();
};

// A rolling applicator: turns as it moves away from its start point, and counts coverage by touching
// marker objects named "Counter" (each one switched off as it is counted).
class ColorTrigger : public engine::Component {
 public:
  ColorTrigger();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other);
  void OnCollisionEnter(engine::Collision* collision);

  engine::Ref<engine::Transform> startPoint;
  float rotationVal = 360.0f;
  float yR = -90.0f;
  float zR = -90.0f;
};

}  // namespace kivo
