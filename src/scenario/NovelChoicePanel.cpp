#include "scenario/NovelChoicePanel.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace hl {

HL_REGISTER_COMPONENT(NovelChoicePanel);

namespace {

template <class T>
std::vector<T*> ResolveAll(Component* self, const nlohmann::json& j, const char* key) {
  std::vector<T*> out;
  if (!j.contains(key) || !j[key].is_array()) return out;
  for (const auto& path : j[key]) {
    if (!path.is_string()) continue;
    Node* n = Layout::ResolvePath(self->node(), path.get<std::string>());
    T* c = n ? n->GetComponent<T>() : nullptr;
    if (!c) {
      std::fprintf(stderr, "heartline: \"%s\": %s entry \"%s\" not found\n", self->node()->Path().c_str(), key,
                   path.get<std::string>().c_str());
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

void NovelChoicePanel::Configure(const nlohmann::json& j) {
  buttons = ResolveAll<Button>(this, j, "buttons");
  labels = ResolveAll<Text>(this, j, "labels");
}

}  // namespace hl
