#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// A level progress bar in equal segments with separators: the foreground fill shows the segments done,
// the background fill the next one.
class UILevelProgressSegmented : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;

  void Setup(int segmentCount);
  void SetProgressBG(int segment);
  void SetProgressFG(int segment);
  void IncrementSegmentBG() { SetProgressBG(currentBGSegment + 1); }
  void IncrementSegmentFG() { SetProgressFG(currentFGSegment + 1); }
  void FillAllSegments();
  // The fill of `segment` out of totalSegments.
  float Fill(int segment) const;

  engine::Ref<engine::GameObject> seperatorPrefab, seperatorContainer;
  engine::Ref<engine::Image> nextProgressImage, progressImage;
  float padding = 0.166f;
  int totalSegments = 1;
  int currentFGSegment = 0;
  int currentBGSegment = 0;
};

}  // namespace kivo
