#include "scenario/stage/SortingOrder.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"

namespace hl {

HL_REGISTER_COMPONENT(SortingOrder);

void SortingOrder::Configure(const nlohmann::json& j) {
  if (j.contains("order") && j["order"].is_number_integer()) order = j["order"].get<int>();
}

void SortingOrder::SortChildren(Node* container) {
  if (!container) return;
  std::vector<Node*> nodes;
  for (auto& c : container->Children()) nodes.push_back(c.get());
  auto orderOf = [](Node* n) {
    auto* s = n->GetComponent<SortingOrder>();
    return s ? s->order : 0;
  };
  std::stable_sort(nodes.begin(), nodes.end(), [&](Node* a, Node* b) { return orderOf(a) < orderOf(b); });
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
    if (nodes[i]->SiblingIndex() != i) nodes[i]->SetSiblingIndex(i);
}

}  // namespace hl
