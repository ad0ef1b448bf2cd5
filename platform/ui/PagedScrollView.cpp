/*
 * Lays the content's active children out in a row and shows one by shifting the content left by
 * whole view widths. Dragging moves only the content and leaves _page alone; on release OnEndDrag
 * turns the content's offset back into a page number and passes it to GoToPage, which snaps the
 * content and raises the event. Layout has to come before the first ShowPage, as Start does it,
 * because it sets the anchors and pivot that the offset is measured from.
 */
#include "platform/ui/PagedScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

void PagedScrollView::Bind(Fields& f) {
  f("content", _content);
  f("startingPage", _startingPage);
  f("swipeThreshold", _swipeThreshold);
  f("onPageChanged", onPageChanged.persistentCalls);
}

void PagedScrollView::Start() {
  LayoutPages();
  // With no pages the inner max keeps the upper bound at 0, since std::clamp needs a low bound no
  // greater than the high one.
  _page = std::clamp(_startingPage, 0, std::max(0, pageCount() - 1));
  ShowPage(_page);
}

void PagedScrollView::SetContent(RectTransform* content) {
  _content = content;
  LayoutPages();
}

float PagedScrollView::PageWidth() const {
  auto* rt = transform().AsRectTransform();
  return rt ? rt->rect().width() : 0.0f;
}

int PagedScrollView::pageCount() const {
  RectTransform* content = _content.get();
  if (!content) return 0;
  int n = 0;
  for (GameObject* child : content->gameObject().children())
    if (child->activeSelf()) ++n;
  return n;
}

void PagedScrollView::LayoutPages() {
  RectTransform* content = _content.get();
  auto* view = transform().AsRectTransform();
  if (!content || !view) return;
  Vec2 size = view->rect().size;
  int i = 0;
  for (GameObject* child : content->gameObject().children()) {
    if (!child->activeSelf()) continue;
    RectTransform& page = RequireRectTransform(*child);
    page.SetAnchorMin({0.0f, 0.5f});
    page.SetAnchorMax({0.0f, 0.5f});
    page.SetPivot({0.5f, 0.5f});
    page.SetSizeDelta(size);
    // Page centres from the content's left edge: with a view 300 wide, pages 0, 1 and 2 sit at x =
    // 150, 450 and 750.
    page.SetAnchoredPosition({size.x * (static_cast<float>(i) + 0.5f), 0.0f});
    ++i;
  }
  content->SetAnchorMin({0.0f, 0.5f});
  content->SetAnchorMax({0.0f, 0.5f});
  // With the pivot on the left edge, the content's anchored x is minus the distance scrolled,
  // which ShowPage writes and OnEndDrag reads.
  content->SetPivot({0.0f, 0.5f});
  content->SetSizeDelta({size.x * static_cast<float>(i), size.y});
  ShowPage(_page);
}

void PagedScrollView::ShowPage(int page) {
  RectTransform* content = _content.get();
  if (!content) return;
  float width = PageWidth();
  // The content hangs from the view's left edge (its anchor sits at the parent's left).
  content->SetAnchoredPosition({-width * static_cast<float>(page), 0.0f});
}

void PagedScrollView::AddPage(GameObject& page) {
  RectTransform* content = _content.get();
  if (!content) return;
  page.transform().SetParent(content, false);
  LayoutPages();
}

void PagedScrollView::GoToPage(int page) {
  int clamped = std::clamp(page, 0, std::max(0, pageCount() - 1));
  // Runs even when the page stays the same, so a drag too short to turn the page still slides
  // back.
  ShowPage(clamped);
  if (clamped == _page) return;
  _page = clamped;
  onPageChanged.Invoke(_page);
}

void PagedScrollView::OnBeginDrag(PointerEventData&) {}

void PagedScrollView::OnDrag(PointerEventData& eventData) {
  RectTransform* content = _content.get();
  if (!content) return;
  // Screen pixels to the view's own units.
  float scale = transform().lossyScale().x;
  if (scale == 0.0f) return;
  Vec2 p = content->anchoredPosition();
  content->SetAnchoredPosition({p.x + eventData.delta.x / scale, p.y});
}

void PagedScrollView::OnEndDrag(PointerEventData&) {
  RectTransform* content = _content.get();
  float width = PageWidth();
  if (!content || width <= 0.0f) return;
  // Scrolled distance in pages. With width 300 and the content at x = -390, shown is 1.3; from
  // page 1 that is a move of 0.3, beyond the default threshold 0.2, so the target is max(2, 1) =
  // 2. A long drag to 3.6 lands on page 4.
  float shown = -content->anchoredPosition().x / width;
  float moved = shown - static_cast<float>(_page);
  int target = _page;
  if (std::fabs(moved) > _swipeThreshold) {
    target = moved > 0.0f ? std::max(_page + 1, static_cast<int>(std::lround(shown)))
                          : std::min(_page - 1, static_cast<int>(std::lround(shown)));
  }
  GoToPage(target);
}

}  // namespace engine
