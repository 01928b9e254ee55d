// No text leaves its box: every layout document, with the longest text each of its text keys
// holds in any language, and the boxes the code fills with names and titles, with long ones.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "scenario/NovelChoicePanel.h"

namespace hl::test {
namespace {

using json = nlohmann::json;

// The longest text of each key over its languages.
std::map<std::string, std::string> LongestTexts() {
  std::string text;
  EXPECT_TRUE(Platform::ReadTextAsset("LocalizeText", text));
  json table = json::parse(text, nullptr, false);
  std::map<std::string, std::string> longest;
  for (const json& item : table.value("item", json::array())) {
    std::string key = item.value("key", "");
    for (auto& [column, value] : item.items()) {
      if (column == "key" || !value.is_string()) continue;
      std::string candidate = value.get<std::string>();
      if (TextMeasurer::StripTags(candidate).size() > TextMeasurer::StripTags(longest[key]).size()) {
        longest[key] = candidate;
      }
    }
  }
  return longest;
}

std::string PathOf(const Node* node) {
  std::string path;
  for (const Node* n = node; n; n = n->Parent()) path = "/" + n->name + path;
  return path;
}

void CollectTexts(Node* node, std::vector<Text*>& out) {
  if (auto* text = node->GetComponent<Text>()) out.push_back(text);
  for (auto& child : node->Children()) CollectTexts(child.get(), out);
}

// "doc: path [key] (drawn w x h in box w x h)" for each text that leaves its box.
std::string Overflow(const std::string& doc, const Text& text) {
  Rect box = text.node()->LocalRect();
  Vec2 drawn = text.DrawnSize();
  char sizes[96];
  std::snprintf(sizes, sizeof sizes, " (%.0f x %.0f in %.0f x %.0f)", drawn.x, drawn.y, box.w, box.h);
  return doc + ": " + PathOf(text.node()) + " [" + text.textKey + "]" + sizes;
}

// Fills the text at `path` (names found one inside the other) of a document, as `fill` does when
// given (the way its screen fills it), and checks it fits.
void ExpectFits(const std::string& doc, const std::vector<std::string>& path, const std::string& value,
                const std::function<void(Text&, const std::string&)>& fill = nullptr) {
  SCOPED_TRACE(doc + " " + path.front());
  std::unique_ptr<Node> root = Layout::Instantiate(doc);
  ASSERT_NE(root, nullptr);
  Node* node = root.get();
  for (const std::string& name : path) node = node ? node->FindDeep(name) : nullptr;
  ASSERT_NE(node, nullptr);
  Text* text = node->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  if (fill) fill(*text, value);
  else text->SetText(value);
  EXPECT_FALSE(text->Overflows()) << Overflow(doc, *text);
  // Shrunk (or, past the smallest size, cut) at a readable size.
  EXPECT_GE(text->FittedFontSize(), 14);
}

using TextBoxesTest = UiTest;

TEST_F(TextBoxesTest, EveryKeyedTextOfEveryDocumentFitsItsBox) {
  std::map<std::string, std::string> longest = LongestTexts();
  std::vector<std::string> overflows;
  for (const std::string& doc : Layout::AllDocuments()) {
    std::unique_ptr<Node> root = Layout::Instantiate(doc);
    if (!root) continue;
    std::vector<Text*> texts;
    CollectTexts(root.get(), texts);
    for (Text* text : texts) {
      if (text->textKey.empty()) continue;
      text->SetText(longest[text->textKey]);
      // A box the layout sizes to zero is one the code sizes or fills later.
      Rect box = text->node()->LocalRect();
      if (box.w <= 0 || box.h <= 0) continue;
      if (text->Overflows()) overflows.push_back(Overflow(doc, *text));
    }
  }
  std::string list;
  for (const std::string& line : overflows) list += "\n  " + line;
  EXPECT_TRUE(overflows.empty()) << "texts past their boxes:" << list;
}

TEST_F(TextBoxesTest, TextsTheCodeFillsFitWhateverTheirLength) {
  const std::string longTitle = "Chapter Twelve: The Lighthouse Keeper's Daughter and the Night of Falling Stars";
  const std::string longName = "Route C: Everything We Left Behind at the Harbor Festival";
  struct Case {
    std::string doc;
    std::vector<std::string> path;  // names found one inside the other
    std::string text;
  };
  std::vector<Case> cases = {
      {"Scene/MypageScene", {"storyTitle"}, "Read: " + longTitle},
      {"Scene/MypageScene", {"remainingTime"}, "23:59:59"},
      {"Prefab/Manager/EarlyClearBonusManager", {"CurrentLbl"}, longTitle},
      {"Prefab/Manager/EarlyClearBonusManager", {"DueLbl"}, "2026/12/31 23:59"},
      {"Prefab/View/Popup/EarlyClearBonus", {"RouteLbl"}, longName},
      {"Prefab/View/Popup/EarlyClearBonus", {"CurrentLbl"}, longTitle},
      {"Prefab/View/Popup/SkillMission", {"MessageLabel"},
       "Mission met: you have 1,234,567 skill points, and this story needs 1,234,567."},
  };
  for (const Case& c : cases) ExpectFits(c.doc, c.path, c.text);
}

// A choice label is filled by the choice panel, which shrinks a long one until its two lines fit
// the button.
TEST_F(TextBoxesTest, TwoLineChoiceLabelsFitTheirButtons) {
  const std::string twoLines = "Tell her the truth about the letter you found in the attic last night";
  for (int count = 1; count <= 6; ++count) {
    for (int i = 1; i <= count; ++i) {
      ExpectFits("Prefab/View/NovelChoice_" + std::to_string(count), {"Choice" + std::to_string(i), "Text"}, twoLines,
                 &NovelChoicePanel::SetFittedText);
    }
  }
}

TEST_F(TextBoxesTest, BestFitShrinksOnlyWhatDoesNotFit) {
  Node root("root");
  Node* box = root.AddChild(std::make_unique<Node>("box"));
  box->sizeDelta = {300, 40};
  auto* text = box->AddComponent<Text>();
  text->style.fontSize = 32;
  text->style.wrap = false;
  text->bestFit = true;
  text->minFontSize = 12;
  text->SetText("Short");
  EXPECT_EQ(text->FittedFontSize(), 32) << "a text that fits keeps its size";
  text->SetText("A title far too long for a box three hundred units wide");
  int fitted = text->FittedFontSize();
  EXPECT_LT(fitted, 32);
  EXPECT_FALSE(text->Overflows());
  TextStyle larger = text->style;
  larger.fontSize = fitted + 1;
  EXPECT_GT(TextMeasurer::Measure(text->text, larger, 0).width, 300) << "the largest size that fits";
  // Wrapping texts fit by height: more lines at a smaller size.
  text->style.wrap = true;
  box->sizeDelta = {300, 80};
  EXPECT_FALSE(text->Overflows());
  EXPECT_GT(text->FittedFontSize(), fitted) << "two lines leave room for larger letters";
  // Too long even at the smallest size: cut with an ellipsis, so the player sees there is more.
  text->style.wrap = false;
  box->sizeDelta = {120, 40};
  EXPECT_EQ(text->FittedFontSize(), 12);
  EXPECT_FALSE(text->Overflows());
  const std::string& drawn = text->DrawnText();
  ASSERT_GT(drawn.size(), 3u);
  EXPECT_EQ(drawn.substr(drawn.size() - 3), "\xE2\x80\xA6");
  EXPECT_EQ(text->text.rfind(drawn.substr(0, drawn.size() - 3), 0), 0u) << "the start of the text: " << drawn;
  // Without best fit nothing changes: the text is what it is.
  text->bestFit = false;
  EXPECT_EQ(text->FittedFontSize(), 32);
  EXPECT_EQ(text->DrawnText(), text->text);
  EXPECT_TRUE(text->Overflows());
}

}  // namespace
}  // namespace hl::test
