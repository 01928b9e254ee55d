/*
 * Checks the layout documents of the screens layer against what they lean on: handlers that exist,
 * pictures that are listed and sliced alike, and text keys that have a text. One test builds each
 * document through Layout, while the other two read the same documents as plain JSON and walk
 * their node trees. kDocuments drives all three, so a new document is covered only once it is
 * added there.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "ui/LoadingManager.h"
#include "ui/PopTitle.h"

namespace hl::test {
namespace {

using json = nlohmann::json;

// The documents of the screens layer.
const char* const kDocuments[] = {
    "Prefab/Manager/PopupManager",   "Prefab/Manager/NavigationManager", "Prefab/Manager/LoadingManager",
    "Prefab/View/AlertView",         "Prefab/View/CloseButton",          "Prefab/View/OKButton",
    "Prefab/View/LoadingIndicator",  "Prefab/View/Popup/PopupTitle",     "Prefab/View/Popup/PopupButtonLayout",
    "Prefab/View/Popup/PopupTitleBar", "Prefab/View/Popup/DemoPopup",    "Prefab/View/Popup/DemoSmallPopup",
    "Scene/DemoScene",
};

// Pictures the code of the screens layer asks for by name.
std::vector<std::string> PicturesAskedForByCode() {
  std::vector<std::string> out = {"gene_btn_pink.png",     "gene_btn_white.png",  "gene_btn_check.png",
                                  "gene_icon_item_frame.png", "gene_base_quantity.png", "gene_icon_check.png",
                                  "gene_tab_on.png",       "gene_tab_off.png"};
  // Frames are numbered from 1 up to and including kFrames, padded to two digits: frame 1 asks for
  // loading_heart01.png.
  for (int i = 1; i <= LoadingManager::kFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "loading_heart%02d.png", i);
    out.push_back(name);
  }
  for (auto size : {PopTitle::PopupSize::s, PopTitle::PopupSize::m, PopTitle::PopupSize::b, PopTitle::PopupSize::b_sp})
    out.push_back(PopTitle::PictureOf(size));
  return out;
}

// A failed read is reported but does not stop the test, and the parser is told not to throw, so
// broken text comes back as a discarded value. The tree walks below return at once on such a value
// because it is not an object.
json ReadJson(const std::string& asset) {
  std::string text;
  EXPECT_TRUE(Platform::ReadTextAsset(asset, text)) << asset;
  return json::parse(text, nullptr, false);
}

// Walks the node and then its children, and copies each Image component that names a sprite. The
// copies matter: the caller passes a temporary document that is gone once the call returns.
void CollectImages(const json& node, std::vector<json>& out) {
  if (!node.is_object()) return;
  if (node.contains("components"))
    for (auto& c : node["components"])
      if (c.value("type", "") == "Image" && c.contains("sprite")) out.push_back(c);
  if (node.contains("children"))
    for (auto& ch : node["children"]) CollectImages(ch, out);
}

using LayoutDocumentsTest = UiTest;

TEST_F(LayoutDocumentsTest, EveryDocumentBuildsAndBindsOnlyHandlersThatExist) {
  for (const char* doc : kDocuments) {
    SCOPED_TRACE(doc);
    ASSERT_TRUE(Layout::Exists(doc));
    std::unique_ptr<Node> root = Layout::Instantiate(doc);
    ASSERT_NE(root, nullptr);
    // Comparing with an empty list, rather than asking for its size, makes a failure print the
    // names of the handlers that were not bound.
    EXPECT_EQ(Layout::UnboundHandlers(*root), std::vector<std::string>{});
  }
}

TEST_F(LayoutDocumentsTest, EveryPictureShipsAndIsSlicedAsItWasDrawn) {
  json resources = ReadJson("LocalResource");
  std::set<std::string> listed;
  for (auto& e : resources["list"]) listed.insert(e.value("name", ""));
  json index = ReadJson("MainContent/index.json");
  std::map<std::string, std::vector<int>> borders;
  for (auto& p : index["pictures"]) {
    const json& b = p["border"];
    // The order left, bottom, right, top has to match the order of the numbers in a document's
    // "border", since the two lists are compared element by element.
    borders[p.value("name", "")] = {b.value("left", 0), b.value("bottom", 0), b.value("right", 0), b.value("top", 0)};
  }
  for (const std::string& name : PicturesAskedForByCode()) EXPECT_TRUE(listed.count(name)) << name;
  for (const char* doc : kDocuments) {
    std::vector<json> images;
    CollectImages(ReadJson(std::string(doc) + ".json"), images);
    for (const json& img : images) {
      std::string name = img["sprite"];
      EXPECT_TRUE(listed.count(name)) << doc << ": " << name;
      // An image without a border is checked only for being listed. A picture the index lacks
      // gives an empty list here, so a border of four numbers on it fails instead of passing
      // unnoticed.
      if (img.contains("border")) {
        EXPECT_EQ(img["border"].get<std::vector<int>>(), borders[name]) << doc << ": " << name;
      }
    }
  }
}

TEST_F(LayoutDocumentsTest, EveryTextKeyOfTheDocumentsHasAText) {
  // The type is spelled out because the lambda calls itself for the children, which a variable
  // declared with auto could not do in its own initialiser.
  std::function<void(const json&, const char*)> walk = [&](const json& node, const char* doc) {
    if (!node.is_object()) return;
    if (node.contains("components"))
      for (auto& c : node["components"])
        if (c.value("type", "") == "Text" && c.contains("key")) {
          EXPECT_FALSE(AppManager::GetLocalizeText(c["key"]).empty()) << doc << ": " << c["key"];
        }
    if (node.contains("children"))
      for (auto& ch : node["children"]) walk(ch, doc);
  };
  for (const char* doc : kDocuments) walk(ReadJson(std::string(doc) + ".json"), doc);
  // These keys are checked by name, whether or not a document mentions them.
  for (const char* key : {"alert_titleDefault", "alert_titleDataTransferred", "alert_titleUpdate",
                          "alert_titleMaintenance", "alert_buttonOk", "alert_buttonStore", "common_yes", "common_no",
                          "common_title", "common_buttonClose"})
    EXPECT_FALSE(AppManager::GetLocalizeText(key).empty()) << key;
}

}  // namespace
}  // namespace hl::test
