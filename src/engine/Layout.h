#pragma once
// Layout documents ("prefabs"): JSON files under the content folders at their asset path
// ("Prefab/View/Popup/Shop" -> Prefab/View/Popup/Shop.json), instantiated into node trees.
//
// A node:
//   { "name": "OKButton",
//     "rect": { "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y], "pos": [x, y],
//               "size": [w, h], "scale": [x, y], "rotation": deg, "stretch": [l, b, r, t] },
//     "active": true,
//     "components": [ { "type": "Image", "sprite": "gene_btn_check.png", "border": [l, b, r, t] },
//                     { "type": "Button", "onClick": "OnOKButtonClicked" } ],
//     "children": [ ... ] }
// A node may instead be another document: { "prefab": "Prefab/View/OKButton", "name": ..., "rect": ...,
//   "active": ..., "override": { "<child path, or \"\" for the node>": { "<Type>": { fields } } } }.
// Handler names ("onClick": "OnX" or "OnX:arg", or a list) are looked up on the behaviours of the
// control's node and its ancestors when the control fires (see ui/Signal.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Node.h"

namespace hl {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static void Register(const std::string& type, Factory f);
  static std::unique_ptr<Component> Create(const std::string& type);
  static bool Has(const std::string& type);
  static std::vector<std::string> Types();
};

template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* type) {
    ComponentRegistry::Register(type, [] { return std::make_unique<T>(); });
  }
};
#define HL_REGISTER_COMPONENT(Type) static const ::hl::ComponentRegistrar<Type> hl_registrar_##Type(#Type)

class Layout {
 public:
  // Null, with a message on the diagnostic output, when there is no such document or it is broken.
  static std::unique_ptr<Node> Instantiate(const std::string& assetPath);
  static std::unique_ptr<Node> FromJson(const nlohmann::json& doc, const std::string& sourceName);
  static bool Exists(const std::string& assetPath);
  // Every document under the content folders, by asset path.
  static std::vector<std::string> AllDocuments();
  // Handler names in the tree that no behaviour of the node or its ancestors publishes.
  static std::vector<std::string> UnboundHandlers(Node& root);
  static void ClearCache();

  // Helpers for Configure implementations.
  static Vec2 ReadVec2(const nlohmann::json& j, Vec2 fallback);
  static Color ReadColor(const nlohmann::json& j, Color fallback);
  static void ReadHandlers(const nlohmann::json& j, std::vector<struct NamedHandler>& out);
  // Resolves a node path relative to `from` ("" is `from`, "../X" walks up).
  static Node* ResolvePath(Node* from, const std::string& path);
};

// True while a document is being instantiated: components wake when the whole tree exists.
bool LayoutInstantiating();

}  // namespace hl
