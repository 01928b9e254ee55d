// The layouts of the settings and account popups: each builds, binds every handler it names to its
// popup, names only text keys that exist, and fits the narrow scenario screen.
#include "SettingsFixture.h"
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "core/Localize.h"

namespace hl::test {
namespace {

// All three tests run over this list. A name serves as the asset file under Prefab/View/Popup/, as
// the name the built root node must carry, and as the name passed to Open, so an entry has to be
// valid in all three roles.
const char* const kPopups[] = {"SettingMypage", "SettingTop",   "DownloadSetting",         "GetDataTransferCode",
                               "ChangeUserName", "ChangeUserNameError", "DataSaveAndLoad", "Backup",
                               "DataTransfer",   "DataTransferGoogleLogin"};

// Walks the tree depth first and pairs the node's path with the key, so a failure can say where a
// bad key sits. Texts without a key are left out, since they have nothing to look up.
void CollectKeys(const Node& n, std::vector<std::pair<std::string, std::string>>& out) {
  for (auto& c : n.Components())
    if (auto* t = dynamic_cast<Text*>(c.get()); t && !t->textKey.empty()) out.push_back({n.Path(), t->textKey});
  for (auto& ch : n.Children()) CollectKeys(*ch, out);
}

using Layouts = SettingsTest;
using nlohmann::json;

// A missing asset is recorded as a failure but does not stop the caller. Parsing runs with
// exceptions off, so malformed text comes back as a discarded value instead of throwing.
json ReadJson(const std::string& asset) {
  std::string text;
  EXPECT_TRUE(Platform::ReadTextAsset(asset, text)) << asset;
  return json::parse(text, nullptr, false);
}

// Every Image a document configures, its overrides of included documents too.
void CollectImages(const json& node, std::vector<json>& out) {
  // Also ends the walk for a discarded document, which is not an object.
  if (!node.is_object()) return;
  if (node.contains("components"))
    for (auto& c : node["components"])
      if (c.value("type", "") == "Image" && c.contains("sprite")) out.push_back(c);
  // An override is keyed by node path and then by component type, so an Image is found here by its
  // key and not by a "type" field as in the components list above.
  if (node.contains("override") && node["override"].is_object())
    for (auto& [path, comps] : node["override"].items())
      if (comps.is_object() && comps.contains("Image") && comps["Image"].contains("sprite")) out.push_back(comps["Image"]);
  if (node.contains("children"))
    for (auto& ch : node["children"]) CollectImages(ch, out);
}

// Checks the layouts as they are stored, before any popup code has run on them; the last test
// repeats the key check on opened popups.
TEST_F(Layouts, EachBuildsBindsItsHandlersAndNamesKnownTexts) {
  for (const char* name : kPopups) {
    SCOPED_TRACE(name);
    std::string asset = std::string("Prefab/View/Popup/") + name;
    ASSERT_TRUE(Layout::Exists(asset));
    std::unique_ptr<Node> popup = Layout::Instantiate(asset);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name, name) << "the popup stack finds it by its name";
    EXPECT_TRUE(Layout::UnboundHandlers(*popup).empty())
        << ::testing::PrintToString(Layout::UnboundHandlers(*popup));
    std::vector<std::pair<std::string, std::string>> keys;
    CollectKeys(*popup, keys);
    // An empty string from the lookup is taken as an unknown key.
    for (auto& [path, key] : keys) EXPECT_FALSE(Localize::GetText(key).empty()) << path << ": " << key;
    Vec2 size = popup->RectSize();
    EXPECT_LE(size.x, 1440) << "fits the scenario screen";
    EXPECT_LE(size.y, 1080);
  }
}

TEST_F(Layouts, EveryPictureShipsAndIsSlicedAsItWasDrawn) {
  json resources = ReadJson("LocalResource");
  std::set<std::string> listed;
  for (auto& e : resources["list"]) listed.insert(e.value("name", ""));
  json index = ReadJson("MainContent/index.json");
  std::map<std::string, std::vector<int>> borders;
  // Turns the four named edges into a list in the order left, bottom, right, top. The layouts'
  // "border" arrays are compared with it element by element, so both must keep that order. A
  // missing edge counts as 0: left 36 and top 12 alone give {36, 0, 0, 12}.
  for (auto& p : index["pictures"]) {
    const json& b = p["border"];
    borders[p.value("name", "")] = {b.value("left", 0), b.value("bottom", 0), b.value("right", 0), b.value("top", 0)};
  }
  // This document lies outside the Popup folder, so the loop over the popup names would not reach
  // it.
  std::vector<std::string> docs = {"Prefab/View/SettingIconButton"};
  for (const char* name : kPopups) docs.push_back(std::string("Prefab/View/Popup/") + name);
  for (const std::string& doc : docs) {
    std::vector<json> images;
    CollectImages(ReadJson(doc + ".json"), images);
    for (const json& img : images) {
      std::string name = img["sprite"];
      EXPECT_TRUE(listed.count(name)) << doc << ": " << name;
      // Only an Image that sets its own border is compared; the others need no more than a listed
      // picture.
      if (img.contains("border")) {
        // Indexing the map with a name the index lacks yields an empty list, so a four-edge border
        // on such a picture fails here too.
        EXPECT_EQ(img["border"].get<std::vector<int>>(), borders[name]) << doc << ": " << name;
      }
    }
  }
  // And the pictures the popups' code loads, with the borders it passes.
  for (const char* name : {"gene_btn_check.png", "gene_btn_check_ng.png", "gene_btn_cancel.png", "btn_google_login.png",
                           "icon_top_setting_backup.png", "icon_top_setting_transfer.png"})
    EXPECT_TRUE(listed.count(name)) << name;
  EXPECT_EQ(borders["base_shopitem.png"], (std::vector<int>{36, 36, 36, 36}));
}

TEST_F(Layouts, EveryKeyTheCodeSetsExists) {
  // Opened, each popup sets its texts from keys; none may come out empty.
  for (const char* name : kPopups) {
    SCOPED_TRACE(name);
    Node* popup = Open(name);
    ASSERT_NE(popup, nullptr);
    std::vector<std::pair<std::string, std::string>> keys;
    CollectKeys(*popup, keys);
    // Without this, a popup that yielded no keys would pass the loop below unchecked.
    EXPECT_FALSE(keys.empty());
    for (auto& [path, key] : keys) EXPECT_FALSE(Localize::GetText(key).empty()) << path << ": " << key;
    Popups()->CloseAllPopup();
    // The next popup is opened only once this one is gone, so the checks do not mix two popups.
    ASSERT_TRUE(WaitClosed(name));
  }
}

}  // namespace
}  // namespace hl::test
