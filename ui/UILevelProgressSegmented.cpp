/*
 * Turns segment numbers into fill amounts for two images and lays separators between the segments.
 * Setup comes first: it fixes the segment count that Fill divides by. It resets both counters but
 * not the images, whose fill changes with the next SetProgressFG or SetProgressBG.
 */
#include "ui/UILevelProgressSegmented.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

void UILevelProgressSegmented::Bind(engine::Fields& f) {
  f("seperatorPrefab", seperatorPrefab);
  f("seperatorContainer", seperatorContainer);
  f("nextProgressImage", nextProgressImage);
  f("progressImage", progressImage);
  f("padding", padding);
  f("totalSegments", totalSegments);
}

void UILevelProgressSegmented::Setup(int segmentCount) {
  currentFGSegment = currentBGSegment = 0;
  // At least one segment, so the divisions here and in Fill never divide by zero.
  totalSegments = std::max(1, segmentCount);
  if (!seperatorContainer) return;
  auto children = seperatorContainer->children();
  for (auto* child : children) {
    // Hidden first, so an old separator is out of sight whenever Destroy takes effect.
    child->SetActive(false);
    engine::Destroy(child);
  }
  auto* container = dynamic_cast<engine::RectTransform*>(&seperatorContainer->transform());
  const float width = container ? container->rect().width() : 0.0f;
  // Separators stand only between segments: 4 segments over a width of 400 give three, at 100, 200
  // and 300.
  for (int i = 1; i < totalSegments && seperatorPrefab; ++i) {
    auto* separator = engine::Instantiate(*seperatorPrefab, seperatorContainer.get());
    if (auto* rect = separator ? dynamic_cast<engine::RectTransform*>(&separator->transform()) : nullptr)
      rect->SetAnchoredPosition({width / static_cast<float>(totalSegments) * static_cast<float>(i), 0.0f});
  }
}

float UILevelProgressSegmented::Fill(int segment) const {
  if (segment >= totalSegments) return 1.0f;
  // With padding 0.166 and 4 segments, segment 0 gives 0.166 and segment 2 gives 0.166 + 0.668 / 4
  // * 2 = 0.5; segment 4 returns 1 above.
  return padding + (1.0f - 2.0f * padding) / static_cast<float>(totalSegments) * static_cast<float>(segment);
}

void UILevelProgressSegmented::SetProgressFG(int segment) {
  currentFGSegment = segment;
  if (progressImage) progressImage->SetFillAmount(Fill(segment));
}

void UILevelProgressSegmented::SetProgressBG(int segment) {
  currentBGSegment = segment;
  if (nextProgressImage) nextProgressImage->SetFillAmount(std::min(1.0f, Fill(segment)));
}

void UILevelProgressSegmented::FillAllSegments() {
  SetProgressFG(totalSegments);
  SetProgressBG(totalSegments);
}

}  // namespace kivo
