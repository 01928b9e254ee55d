/*
 * Shows a long list through a few row nodes that move between indices. Each late update first
 * settles whether the list holds to its end; a refresh then turns the content's position into a
 * band of indices, pools the rows outside it and binds rows for the indices new to it. Measured
 * heights replace estimates and mark the offsets dirty, so that they are rebuilt before rows are
 * placed. An index is bound only on entering the band, so changed items need a Reset.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/ScrollRect.h"

namespace hl {

HL_REGISTER_COMPONENT(RecyclingList);

Node* RecyclingList::Content() const { return scroll ? scroll->content : nullptr; }

void RecyclingList::SetCount(int count) {
  count = std::max(0, count);
  // Count() still gives the old length here; after the resize this loop would find nothing to
  // release.
  for (int i = count; i < Count(); ++i) Release(i);
  const int old = Count();
  heights_.resize(static_cast<size_t>(count));
  measured_.resize(static_cast<size_t>(count), 0);
  for (int i = old; i < count; ++i) heights_[static_cast<size_t>(i)] = estimateHeight ? estimateHeight(i) : 100.f;
  offsetsDirty_ = true;
}

void RecyclingList::Reset() {
  std::vector<int> indices;
  // Release erases from the map, so the indices are copied out before any row goes back.
  for (auto& [index, row] : shown_) indices.push_back(index);
  for (int i : indices) Release(i);
  const int count = Count();
  heights_.clear();
  measured_.clear();
  SetCount(count);
}

void RecyclingList::Release(int index) {
  auto it = shown_.find(index);
  if (it == shown_.end()) return;
  it->second->SetActive(false);
  pool_.push_back(it->second);
  shown_.erase(it);
}

Node* RecyclingList::TakeRow() {
  if (!pool_.empty()) {
    Node* row = pool_.back();
    pool_.pop_back();
    row->SetActive(true);
    return row;
  }
  Node* content = Content();
  if (!content || !makeRow) return nullptr;
  std::unique_ptr<Node> made = makeRow();
  if (!made) return nullptr;
  return content->AddChild(std::move(made));
}

void RecyclingList::RebuildOffsets() {
  if (!offsetsDirty_) return;
  offsets_.resize(heights_.size() + 1);
  // Padding 10, heights 50 and 30 and spacing 5 give 10, 65 and 95; no spacing follows the last
  // row.
  float y = paddingTop;
  for (size_t i = 0; i < heights_.size(); ++i) {
    offsets_[i] = y;
    y += heights_[i] + (i + 1 < heights_.size() ? spacing : 0);
  }
  offsets_[heights_.size()] = y;
  offsetsDirty_ = false;
}

float RecyclingList::OffsetOf(int index) {
  RebuildOffsets();
  return offsets_[static_cast<size_t>(std::clamp(index, 0, Count()))];
}

float RecyclingList::ContentHeight() {
  RebuildOffsets();
  return offsets_.back() + paddingBottom;
}

Node* RecyclingList::RowFor(int index) const {
  auto it = shown_.find(index);
  return it == shown_.end() ? nullptr : it->second;
}

int RecyclingList::IndexOf(const Node* row) const {
  for (auto& [index, r] : shown_)
    if (r == row) return index;
  return -1;
}

void RecyclingList::ScrollToEnd() {
  stickToEnd = true;
  Refresh();
}

void RecyclingList::Refresh() {
  Node* content = Content();
  // A callback that asks for a refresh while one runs is turned away, since it would change the
  // map and heights under the loops below.
  if (!content || !scroll || refreshing_) return;
  refreshing_ = true;
  Node* view = scroll->viewport ? scroll->viewport : scroll->node();
  const float viewHeight = view->RectSize().y;
  // Measuring can change heights above the view; a few passes settle it.
  for (int pass = 0; pass < 4; ++pass) {
    content->SetSize({content->RectSize().x, ContentHeight()});
    const float range = std::max(0.f, ContentHeight() - viewHeight);
    if (stickToEnd) content->anchoredPosition.y = range;
    const float top = content->anchoredPosition.y - margin;
    const float bottom = content->anchoredPosition.y + viewHeight + margin;
    RebuildOffsets();
    // The first index whose bottom reaches the band.
    auto first = std::upper_bound(offsets_.begin() + 1, offsets_.end(), top) - offsets_.begin() - 1;
    // With offsets 10, 65, 95 and a top of 65, the search stops at 95, position 2, and gives index
    // 1. Beyond the last row it gives Count(), an empty band.
    int from = std::clamp(static_cast<int>(first), 0, Count());
    int to = from;
    while (to < Count() && offsets_[static_cast<size_t>(to)] <= bottom) ++to;

    std::vector<int> leaving;
    for (auto& [index, row] : shown_)
      if (index < from || index >= to) leaving.push_back(index);
    for (int i : leaving) Release(i);

    float shiftAbove = 0;  // height change of rows above the view's top
    bool changed = false;
    for (int i = from; i < to; ++i) {
      Node* row = RowFor(i);
      if (!row) {
        row = TakeRow();
        if (!row) break;
        shown_[i] = row;
        if (bindRow) bindRow(row, i);
        float h = measureRow ? measureRow(row, i) : row->RectSize().y;
        auto k = static_cast<size_t>(i);
        if (!measured_[k] || std::abs(h - heights_[k]) > 0.01f) {
          // The offsets are still those from before this pass's measuring. A row starting above
          // the view's top that grows from 100 to 140 adds 40 to the content's move.
          if (offsets_[k] < content->anchoredPosition.y) shiftAbove += h - heights_[k];
          changed = changed || std::abs(h - heights_[k]) > 0.01f;
          heights_[k] = h;
          measured_[k] = 1;
          offsetsDirty_ = true;
        }
      }
    }
    if (!stickToEnd && shiftAbove != 0) content->anchoredPosition.y += shiftAbove;
    RebuildOffsets();
    for (auto& [index, row] : shown_) {
      row->anchorMin = row->anchorMax = {0, 1};
      row->pivot = {0, 1};
      row->anchoredPosition = {0, -offsets_[static_cast<size_t>(index)]};
    }
    if (!changed) break;
  }
  content->SetSize({content->RectSize().x, ContentHeight()});
  // The next late update compares the position with this range, so a list that was at its end
  // still counts as such after SetCount lengthens it.
  lastRange_ = std::max(0.f, ContentHeight() - viewHeight);
  refreshing_ = false;
}

void RecyclingList::LateUpdate(float) {
  // A drag or a wheel away from the end lets the list go; coming back to it holds it there again.
  if (scroll && Content()) {
    stickToEnd = Content()->anchoredPosition.y >= lastRange_ - 0.5f && !scroll->IsDragging();
  }
  Refresh();
}

void RecyclingList::OnDestroy() {
  // The content node took the rows in AddChild, so only pointers are dropped.
  shown_.clear();
  pool_.clear();
  scroll = nullptr;
}

}  // namespace hl
