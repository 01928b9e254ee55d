// The title's and home's layout documents: each builds, binds only handlers its controllers
// publish, and names only pictures that ship, sliced as they were drawn; so do the pictures the
// code asks for by name.
#include <map>
#include <set>

#include "home/LongPressButton.h"
#include "home/StatusPanelManager.h"
#include "home/TapEffect.h"
#include "title/ScreenFixture.h"

namespace hl::test {
namespace {

// Each name is used in two ways: bare, to build a node tree with Layout::Instantiate, and with
// ".json" added, to read the raw document through ReadAsset. The trees give the handlers and the
// labels; the raw documents give the picture names and borders, which are held against the
// resource list and the picture index. A layout missing from this array is looked at by none of
// the tests below.
const char* const kDocuments[] = {
    "Scene/TopScene",
    "Scene/MypageScene",
    "Prefab/View/Popup/Agreement",
    "Prefab/View/Popup/StartConfirm",
    "Prefab/View/Popup/InputDataTransferCode",
    "Prefab/View/Popup/TutorialHelp",
    "Prefab/View/WebView",
    "Prefab/View/TapEffect",
    "Prefab/Manager/StatusPanelManager",
};

// Pictures loaded by name from code, with the borders the code passes.
std::map<std::string, std::vector<int>> PicturesAskedForByCode() {
  // The four numbers are left, bottom, right and top, the order in which the picture test reads
  // the index. gene_btn_pink.png, for example, keeps 48 at the sides and 42 at the bottom and top.
  // Four zeros ask for no slicing.
  std::map<std::string, std::vector<int>> out = {
      {"base_status.png", {0, 0, 0, 0}},          {"btn_my_shop.png", {0, 0, 0, 0}},
      {"base_my_balloon.png", {0, 0, 0, 0}},      {"gene_panel.png", {40, 40, 40, 40}},
      {"gene_panel_blush.png", {40, 40, 40, 40}}, {"gene_btn_pink.png", {48, 42, 48, 42}},
      {"gene_scrollbar_off.png", {0, 11, 0, 11}}, {"gene_scrollbar_on.png", {0, 11, 0, 11}},
      {"bg_home.jpg", {0, 0, 0, 0}},
  };
  // Both ends count, so eleven gauge pictures are added: one for the empty gauge and one for each
  // step up to ten.
  for (int i = 0; i <= 10; ++i) out[StatusPanelManager::GaugePicture(i)] = {0, 0, 0, 0};
  for (int i = 1; i <= StatusPanelManager::kShopFrames; ++i) {
    char name[40];
    // Numbers are padded to two digits, so 1 gives btn_anm_my_shop01.png, which fits the buffer
    // with room to spare.
    std::snprintf(name, sizeof name, "btn_anm_my_shop%02d.png", i);
    out[name] = {0, 0, 0, 0};
  }
  // The bound is the effect's own constant, so raising it makes the test ask for the added
  // pictures too.
  for (int i = 1; i <= TapEffect::kFrames; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "effect_tap%02d.png", i);
    out[name] = {0, 0, 0, 0};
  }
  return out;
}

// EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a value. A
// failed read is therefore reported under the asset's name, and parsing still goes ahead with
// whatever text there is.
Json ReadAsset(const std::string& asset) {
  std::string text;
  EXPECT_TRUE(Platform::ReadTextAsset(asset, text)) << asset;
  return ParseJson(text);
}

// Walks the tree depth first and appends to the caller's vectors. The whole Image component is
// kept, not just its sprite name, because the border sits beside it. Help pictures are taken from
// a component of any type.
void CollectSprites(const Json& node, std::vector<Json>& out, std::vector<std::string>& lists) {
  if (!node.is_object()) return;
  if (node.contains("components"))
    for (auto& c : node["components"]) {
      if (c.value("type", "") == "Image" && c.contains("sprite")) out.push_back(c);
      if (c.contains("helpImages"))
        for (auto& h : c["helpImages"]) lists.push_back(h.get<std::string>());
    }
  if (node.contains("children"))
    for (auto& ch : node["children"]) CollectSprites(ch, out, lists);
}

class TitleHomeLayoutsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { NetGameTest::SetUpGameOnce(); }
};

TEST_F(TitleHomeLayoutsTest, EveryDocumentBuildsAndBindsOnlyHandlersThatExist) {
  for (const char* doc : kDocuments) {
    SCOPED_TRACE(doc);
    std::unique_ptr<Node> root = Layout::Instantiate(doc);
    ASSERT_NE(root, nullptr);
    // Comparing with an empty vector, rather than asking empty(), makes a failure print the names
    // that found no handler.
    EXPECT_EQ(Layout::UnboundHandlers(*root), std::vector<std::string>{});
    // The long-press events are bound by name as well.
    std::vector<LongPressButton*> presses;
    root->GetComponentsInChildren<LongPressButton>(presses, true);
    for (LongPressButton* lp : presses)
      for (const Signal<>* sig : {&lp->onStartLongPress, &lp->onFinishLongPress}) {
        // Without this check an event with no named handler would pass, since the loop below would
        // have nothing to try.
        EXPECT_FALSE(sig->Named().empty()) << lp->node()->Path();
        for (auto& h : sig->Named()) EXPECT_NE(ResolveHandler(lp->node(), h.name), nullptr) << h.name;
      }
  }
}

TEST_F(TitleHomeLayoutsTest, EveryPictureShipsAndIsSlicedAsItWasDrawn) {
  Json resources = ReadAsset("LocalResource");
  std::set<std::string> listed;
  for (auto& e : resources["list"]) listed.insert(e.value("name", ""));
  Json index = ReadAsset("MainContent/index.json");
  std::map<std::string, std::vector<int>> drawn;
  for (auto& p : index["pictures"]) {
    const Json& b = p["border"];
    // Rearranged into the order of the layouts' border arrays, so the vectors can be compared
    // whole. A side the index leaves out counts as 0.
    drawn[p.value("name", "")] = {b.value("left", 0), b.value("bottom", 0), b.value("right", 0), b.value("top", 0)};
  }
  auto check = [&](const std::string& name, const std::vector<int>& border, const std::string& where) {
    EXPECT_TRUE(listed.count(name)) << name << " (" << where << ")";
    // A picture drawn with borders may still be shown whole, so zeros are not compared. For a
    // sliced picture missing from the index, drawn[name] makes an empty vector, which differs from
    // four numbers and fails.
    if (border != std::vector<int>{0, 0, 0, 0}) {
      EXPECT_EQ(drawn[name], border) << name << " (" << where << ")";
    }
  };
  for (const auto& [name, border] : PicturesAskedForByCode()) check(name, border, "code");
  for (const char* doc : kDocuments) {
    std::vector<Json> images;
    std::vector<std::string> helpPages;
    CollectSprites(ReadAsset(std::string(doc) + ".json"), images, helpPages);
    for (const Json& img : images) {
      std::vector<int> border = {0, 0, 0, 0};
      if (img.contains("border"))
        for (size_t i = 0; i < 4; ++i) border[i] = img["border"][i].get<int>();
      check(img["sprite"].get<std::string>(), border, doc);
    }
    for (const std::string& page : helpPages) check(page, {0, 0, 0, 0}, doc);
  }
}

// Keys are checked from two sides: those that labels in the built trees carry, and a fixed list
// looked up directly, whether or not a layout uses them.
TEST_F(TitleHomeLayoutsTest, EveryTextKeyIsInTheTable) {
  for (const char* doc : kDocuments) {
    std::unique_ptr<Node> root = Layout::Instantiate(doc);
    ASSERT_NE(root, nullptr);
    std::vector<Text*> labels;
    root->GetComponentsInChildren<Text>(labels, true);
    for (Text* t : labels)
      if (!t->textKey.empty()) {
        EXPECT_FALSE(t->text.empty()) << doc << ": " << t->textKey;
      }
  }
  for (const char* key :
       {"top_appversion", "top_userid", "top_errorDataSave", "agreementPopup_title", "agreementPopup_description",
        "agreementPopup_buttonAgree", "agreementPopup_buttonAgreement", "agreementPopup_buttonPrivacy",
        "startConfirmPopup_title", "startConfirmPopup_description", "startConfirmPopup_buttonContinue",
        "startConfirmPopup_buttonNew", "inputDataTransferCodePopup_title", "inputDataTransferCodePopup_info",
        "inputDataTransferCodePopup_enterBtn", "inputDataTransferCodePopup_success_title",
        "inputDataTransferCodePopup_success_info", "mypage_ticketRemainingTime", "mypagePopup_information",
        "tutorialHelpPopup_title", "webView_retry", "webView_loadError", "common_faq", "common_agreement",
        "common_privacy", "common_buttonClose", "common_buttonBack", "common_buttonNext"})
    EXPECT_FALSE(AppManager::GetLocalizeText(key).empty()) << key;
}

}  // namespace
}  // namespace hl::test
