// The layouts of the settings and account popups: each builds, binds every handler it names to its
// popup, names only text keys that exist, and fits the narrow scenario screen.
#include "SettingsFixture.h"
#include "core/Localize.h"

namespace hl::test {
namespace {

const char* const kPopups[] = {"SettingMypage", "SettingTop",   "DownloadSetting",         "GetDataTransferCode",
                               "ChangeUserName", "ChangeUserNameError", "DataSaveAndLoad", "Backup",
                               "DataTransfer",   "DataTransferGoogleLogin"};

void CollectKeys(const Node& n, std::vector<std::pair<std::string, std::string>>& out) {
  for (auto& c : n.Components())
    if (auto* t = dynamic_cast<Text*>(c.get()); t && !t->textKey.empty()) out.push_back({n.Path(), t->textKey});
  for (auto& ch : n.Children()) CollectKeys(*ch, out);
}

using Layouts = SettingsTest;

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
    for (auto& [path, key] : keys) EXPECT_FALSE(Localize::GetText(key).empty()) << path << ": " << key;
    Vec2 size = popup->RectSize();
    EXPECT_LE(size.x, 1440) << "fits the scenario screen";
    EXPECT_LE(size.y, 1080);
  }
}

TEST_F(Layouts, EveryKeyTheCodeSetsExists) {
  // Opened, each popup sets its texts from keys; none may come out empty.
  for (const char* name : kPopups) {
    SCOPED_TRACE(name);
    Node* popup = Open(name);
    ASSERT_NE(popup, nullptr);
    std::vector<std::pair<std::string, std::string>> keys;
    CollectKeys(*popup, keys);
    EXPECT_FALSE(keys.empty());
    for (auto& [path, key] : keys) EXPECT_FALSE(Localize::GetText(key).empty()) << path << ": " << key;
    Popups()->CloseAllPopup();
    ASSERT_TRUE(WaitClosed(name));
  }
}

}  // namespace
}  // namespace hl::test
