#pragma once
// A vertical list of any length inside a scroll area in which only the rows on screen are nodes.
// Rows are made on demand, bound to an index when they come into view, measured once bound, and
// handed to another index when they leave. Rows not yet seen count with an estimated height; when a
// row above the view turns out taller or shorter, the content moves by the difference so what is on
// screen stays put.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"

namespace hl {

class ScrollRect;

class RecyclingList : public Behaviour {
 public:
  ScrollRect* scroll = nullptr;  // its content node holds the rows
  float spacing = 0;
  float paddingTop = 0, paddingBottom = 0;
  // Rows kept beyond the view's edges, in canvas units, so a slow scroll does not make a row each frame.
  float margin = 200;

  // How to make a row, show an index in it, and how tall it is once it shows that index; and the
  // height an index is thought to have before it was ever shown.
  std::function<std::unique_ptr<Node>()> makeRow;
  std::function<void(Node* row, int index)> bindRow;
  std::function<float(Node* row, int index)> measureRow;
  std::function<float(int index)> estimateHeight;

  // Grows or shrinks the list; new indices count with their estimate. Shown rows of indices that
  // remain keep their binding.
  void SetCount(int count);
  int Count() const { return static_cast<int>(heights_.size()); }
  // Forgets every binding and measurement (the items changed).
  void Reset();
  // Keeps the newest row in view: now, and while `stickToEnd` holds, after every refresh.
  void ScrollToEnd();
  bool stickToEnd = false;
  // Lays out the rows for the content's current position (done every late update as well).
  void Refresh();

  // The row showing `index` now, or none when it is off screen.
  Node* RowFor(int index) const;
  // The index a row shows, or -1 for a row waiting in the pool.
  int IndexOf(const Node* row) const;
  // Rows that exist (shown and pooled): what the list costs in nodes.
  int RowNodeCount() const { return static_cast<int>(shown_.size() + pool_.size()); }
  // Distance of an index's top from the content's top.
  float OffsetOf(int index);
  float ContentHeight();

  void LateUpdate(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "RecyclingList"; }

 private:
  void RebuildOffsets();
  Node* Content() const;
  Node* TakeRow();
  void Release(int index);
  std::vector<float> heights_;
  std::vector<char> measured_;
  std::vector<float> offsets_;  // top of each index; one more entry: the end
  bool offsetsDirty_ = true;
  std::unordered_map<int, Node*> shown_;
  std::vector<Node*> pool_;
  bool refreshing_ = false;
  float lastRange_ = 0;  // how far the content could move at the last refresh
};

}  // namespace hl
