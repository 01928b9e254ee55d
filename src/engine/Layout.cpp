/*
 * Builds live node trees from JSON documents in three passes. The first creates nodes and
 * components recursively and queues each component with the JSON fields meant for it; the second
 * configures the queue in order; the third, run by the outermost call alone, wakes the tree and
 * then reports its active state. Parsed documents are shared through a cache by asset path, and
 * component types come from a registry of factories by name. The remaining helpers list documents,
 * read small JSON values and resolve node paths.
 */
#include "engine/Layout.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/Platform.h"
#include "engine/ui/Signal.h"

namespace hl {

namespace {
// Depth of running FromJson calls. It is a counter because a Configure may instantiate another
// document, and nothing may wake until the outermost one is complete.
int g_instantiating = 0;

// A function-local static, so registrars that run during static initialisation find the map
// constructed whichever source file comes first.
std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> f;
  return f;
}

// Entries are shared pointers, so ClearCache can drop one while an instantiation still reads it.
std::map<std::string, std::shared_ptr<nlohmann::json>>& DocCache() {
  static std::map<std::string, std::shared_ptr<nlohmann::json>> c;
  return c;
}

// Returns null for a missing, unreadable or malformed document. Failures are not cached, so the
// next call tries the file again; `quiet` silences just the missing-file message.
std::shared_ptr<nlohmann::json> LoadDoc(const std::string& assetPath, bool quiet) {
  auto& cache = DocCache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  std::string file = Platform::ContentFile(assetPath + ".json");
  if (file.empty()) {
    if (!quiet) std::fprintf(stderr, "heartline: no layout document \"%s\"\n", assetPath.c_str());
    return nullptr;
  }
  std::string text;
  if (!Platform::ReadFile(file, text)) return nullptr;
  // The last argument turns parse exceptions off; bad JSON comes back as a discarded value
  // instead.
  auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
  if (doc->is_discarded() || !doc->is_object()) {
    std::fprintf(stderr, "heartline: layout document \"%s\" is not a JSON object\n", assetPath.c_str());
    return nullptr;
  }
  cache[assetPath] = doc;
  return doc;
}

// Absent keys keep the node's current values, so the rect of a prefab instance changes just what
// it names. "stretch" goes first because it sets anchors, pivot, position and size together, and
// the later keys can then adjust the result.
void ApplyRect(Node& n, const nlohmann::json& r) {
  if (!r.is_object()) return;
  if (r.contains("stretch")) {
    // Anything but a four-element array, such as true, means no insets. [10, 20, 30, 40] gives
    // sizeDelta (-40, -60) and anchoredPosition (-10, -10).
    const auto& s = r["stretch"];
    if (s.is_array() && s.size() == 4)
      n.SetStretch(s[0].get<float>(), s[1].get<float>(), s[2].get<float>(), s[3].get<float>());
    else
      n.SetStretch();
  }
  n.anchorMin = Layout::ReadVec2(r.value("anchorMin", nlohmann::json()), n.anchorMin);
  n.anchorMax = Layout::ReadVec2(r.value("anchorMax", nlohmann::json()), n.anchorMax);
  // Puts both anchors on one point, overriding anchorMin and anchorMax; the node's size is then
  // sizeDelta alone.
  if (r.contains("anchor")) n.anchorMin = n.anchorMax = Layout::ReadVec2(r["anchor"], n.anchorMin);
  n.pivot = Layout::ReadVec2(r.value("pivot", nlohmann::json()), n.pivot);
  n.anchoredPosition = Layout::ReadVec2(r.value("pos", nlohmann::json()), n.anchoredPosition);
  n.sizeDelta = Layout::ReadVec2(r.value("size", nlohmann::json()), n.sizeDelta);
  n.localScale = Layout::ReadVec2(r.value("scale", nlohmann::json()), n.localScale);
  if (r.contains("rotation") && r["rotation"].is_number()) n.rotation = r["rotation"].get<float>();
}

// Owns nothing: the component belongs to its node and the fields point into a parsed document, so
// both must outlive the queue.
struct PendingConfig {
  Component* component;
  const nlohmann::json* fields;
};

std::unique_ptr<Node> Build(const nlohmann::json& j, const std::string& source, std::vector<PendingConfig>& configs,
                            std::vector<std::shared_ptr<nlohmann::json>>& keepAlive, int depth);

// Paths start at the node that carries the override. Fields are queued behind those of the prefab
// itself, so an existing component is configured twice and the override has the last word.
void ApplyOverrides(Node& root, const nlohmann::json& ov, const std::string& source, std::vector<PendingConfig>& configs) {
  if (!ov.is_object()) return;
  for (auto& [path, comps] : ov.items()) {
    Node* target = Layout::ResolvePath(&root, path);
    if (!target) {
      std::fprintf(stderr, "heartline: %s: override path \"%s\" not found\n", source.c_str(), path.c_str());
      continue;
    }
    if (!comps.is_object()) continue;
    for (auto& [type, fields] : comps.items()) {
      // "rect" and "active" are reserved keys that act on the node at once; other keys are
      // component types.
      if (type == "rect") {
        ApplyRect(*target, fields);
        continue;
      }
      if (type == "active") {
        if (fields.is_boolean()) target->SetActive(fields.get<bool>());
        continue;
      }
      // The scan does not stop at a match, so among several components of one type the last takes
      // the fields. A type the node lacks is added to it.
      Component* found = nullptr;
      for (auto& c : target->Components())
        if (type == c->TypeName()) found = c.get();
      if (!found) {
        auto c = ComponentRegistry::Create(type);
        if (!c) continue;
        found = c.get();
        target->AttachComponent(std::move(c));
      }
      configs.push_back({found, &fields});
    }
  }
}

// Never returns null: input that is not an object gives a plain node, and a prefab that fails to
// load gives an empty one named after its asset path.
std::unique_ptr<Node> Build(const nlohmann::json& j, const std::string& source, std::vector<PendingConfig>& configs,
                            std::vector<std::shared_ptr<nlohmann::json>>& keepAlive, int depth) {
  if (!j.is_object()) return std::make_unique<Node>("Node");
  // Depth grows with each child level and each prefab inclusion alike, so a document that includes
  // itself ends here instead of exhausting the stack.
  if (depth > 32) {
    std::fprintf(stderr, "heartline: %s: documents nest too deep (a document includes itself?)\n", source.c_str());
    return std::make_unique<Node>("Node");
  }
  std::unique_ptr<Node> n;
  if (j.contains("prefab") && j["prefab"].is_string()) {
    std::string inner = j["prefab"].get<std::string>();
    auto doc = LoadDoc(inner, false);
    if (doc) {
      // The queue will point into this document, so it must survive until FromJson has configured
      // everything, even if the cache is cleared meanwhile.
      keepAlive.push_back(doc);
      n = Build(*doc, inner, configs, keepAlive, depth + 1);
    } else {
      n = std::make_unique<Node>(inner);
    }
  } else {
    n = std::make_unique<Node>("Node");
  }
  // From here on the instance's own keys are applied over whatever the prefab built; its
  // components and children are added to the prefab's.
  if (j.contains("name") && j["name"].is_string()) n->name = j["name"].get<std::string>();
  if (j.contains("rect")) ApplyRect(*n, j["rect"]);
  if (j.contains("components") && j["components"].is_array()) {
    for (auto& cj : j["components"]) {
      std::string type = cj.value("type", "");
      auto c = ComponentRegistry::Create(type);
      if (!c) {
        std::fprintf(stderr, "heartline: %s: unknown component type \"%s\" on \"%s\"\n", source.c_str(), type.c_str(),
                     n->name.c_str());
        continue;
      }
      Component* raw = c.get();
      n->AttachComponent(std::move(c));
      configs.push_back({raw, &cj});
    }
  }
  if (j.contains("children") && j["children"].is_array())
    for (auto& cj : j["children"]) n->AddChild(Build(cj, source, configs, keepAlive, depth + 1));
  // Runs after the children are attached, so a path can reach nodes of the prefab as well as
  // children added here.
  if (j.contains("override")) ApplyOverrides(*n, j["override"], source, configs);
  if (j.contains("active") && j["active"].is_boolean()) n->SetActive(j["active"].get<bool>());
  return n;
}

// By index: an Awake may add components or children to the node being woken (they are woken in
// turn), which moves the lists.
void Wake(Node& n) {
  for (size_t i = 0; i < n.Components().size(); ++i) {
    Component* c = n.Components()[i].get();
    if (c->awakeDone) continue;
    // Set before the call, so that a nested wake reaching this component does not run Awake again.
    c->awakeDone = true;
    c->Awake();
  }
  for (size_t i = 0; i < n.Children().size(); ++i) Wake(*n.Children()[i]);
}

}  // namespace

bool LayoutInstantiating() { return g_instantiating > 0; }

// Registering a name again replaces its factory.
void ComponentRegistry::Register(const std::string& type, Factory f) { Factories()[type] = std::move(f); }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) {
  auto it = Factories().find(type);
  if (it == Factories().end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(const std::string& type) { return Factories().count(type) > 0; }

std::vector<std::string> ComponentRegistry::Types() {
  std::vector<std::string> out;
  for (auto& [k, v] : Factories()) out.push_back(k);
  return out;
}

std::unique_ptr<Node> Layout::FromJson(const nlohmann::json& doc, const std::string& sourceName) {
  std::vector<PendingConfig> configs;
  std::vector<std::shared_ptr<nlohmann::json>> keepAlive;
  ++g_instantiating;
  std::unique_ptr<Node> root = Build(doc, sourceName, configs, keepAlive, 0);
  // Configure once the whole tree exists, so references by path resolve.
  for (auto& pc : configs) pc.component->Configure(*pc.fields);
  --g_instantiating;
  // A nested call returns its tree asleep; the outermost call wakes the nodes that have been
  // attached to its own tree by then.
  if (g_instantiating == 0) {
    Wake(*root);
    // Has to follow Wake, because components that are not awake are skipped when OnEnable is sent.
    root->NotifyActiveChanged();
  }
  return root;
}

// The local pointer keeps the top document alive while FromJson reads it.
std::unique_ptr<Node> Layout::Instantiate(const std::string& assetPath) {
  auto doc = LoadDoc(assetPath, false);
  if (!doc) return nullptr;
  return FromJson(*doc, assetPath);
}

bool Layout::Exists(const std::string& assetPath) { return !Platform::ContentFile(assetPath + ".json").empty(); }

// The set sorts the paths and lists a document once even when several content roots hold it.
std::vector<std::string> Layout::AllDocuments() {
  std::set<std::string> found;
  namespace fs = std::filesystem;
  for (auto& root : Platform::ContentRoots()) {
    for (const char* top : {"Prefab", "Scene"}) {
      fs::path base = fs::path(root) / top;
      std::error_code ec;
      if (!fs::is_directory(base, ec)) continue;
      for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // The path relative to the root, without its extension and with forward slashes, is the
        // asset path Instantiate takes: Prefab/View/Popup/Shop.json gives
        // "Prefab/View/Popup/Shop".
        fs::path rel = fs::relative(it->path(), root, ec);
        std::string s = rel.replace_extension("").generic_string();
        found.insert(s);
      }
    }
  }
  return {found.begin(), found.end()};
}

// Until this is called, a document that was loaded once is not read from disk again.
void Layout::ClearCache() { DocCache().clear(); }

// Takes exactly two numbers; any other shape, null included, gives the fallback, which is how
// absent keys keep their defaults.
Vec2 Layout::ReadVec2(const nlohmann::json& j, Vec2 fallback) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
    return {j[0].get<float>(), j[1].get<float>()};
  return fallback;
}

// Takes hex text or an array of three or four channels, used as they are without clamping. Three
// channels mean alpha 1.
Color Layout::ReadColor(const nlohmann::json& j, Color fallback) {
  if (j.is_string()) {
    Color c = fallback;
    if (Color::Parse(j.get<std::string>(), c)) return c;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    Color c{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
    return c;
  }
  return fallback;
}

// Appends to `out` from one string or a list. The first colon splits, so "OnBuy:a:b" gives name
// "OnBuy" and argument "a:b", while "OnBuy:" has an argument that is empty. Entries without a name
// are dropped.
void Layout::ReadHandlers(const nlohmann::json& j, std::vector<NamedHandler>& out) {
  auto one = [&](const std::string& s) {
    NamedHandler h;
    size_t colon = s.find(':');
    h.name = s.substr(0, colon);
    if (colon != std::string::npos) {
      h.arg = s.substr(colon + 1);
      h.hasArg = true;
    }
    if (!h.name.empty()) out.push_back(h);
  };
  if (j.is_string()) one(j.get<std::string>());
  if (j.is_array())
    for (auto& e : j)
      if (e.is_string()) one(e.get<std::string>());
}

// Leading ".." steps climb first and the rest goes to Find, so "../../A" looks for A under the
// grandparent. Climbing past the root gives null.
Node* Layout::ResolvePath(Node* from, const std::string& path) {
  if (!from) return nullptr;
  if (path.empty()) return from;
  Node* cur = from;
  std::string rest = path;
  while (rest.rfind("../", 0) == 0 || rest == "..") {
    cur = cur->Parent();
    if (!cur) return nullptr;
    rest = rest.size() > 2 ? rest.substr(3) : "";
  }
  return rest.empty() ? cur : cur->Find(rest);
}

}  // namespace hl
