#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneEvent.h"

namespace engine {

// A horizontal scroll view that settles on whole pages. The pages are the active children of `content`,
// each as large as the view, side by side. A drag moves the content with the finger; on release the view
// settles on the page it shows most of, or on the next page in the drag's direction once the drag went
// farther than `swipeThreshold` of a page width.
// Scene fields: content (a RectTransform under the view), startingPage, swipeThreshold, onPageChanged.
class PagedScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void Bind(Fields& f) override;
  void Start() override;

  RectTransform* content() const { return _content.get(); }
  void SetContent(RectTransform* content);
  // Moves `page` under the content as the last page.
  void AddPage(GameObject& page);
  // Clamped to the pages there are; onPageChanged(page) when the page changes.
  void GoToPage(int page);
  int currentPage() const { return _page; }
  int pageCount() const;
  // Lays the pages out again (after pages were added or removed by other means).
  void LayoutPages();

  void OnBeginDrag(PointerEventData&) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData&) override;

  SceneEvent<int> onPageChanged{"onPageChanged"};

 private:
  float PageWidth() const;
  void ShowPage(int page);

  Ref<RectTransform> _content;
  int _startingPage = 0;
  float _swipeThreshold = 0.2f;
  int _page = 0;
};

}  // namespace engine
