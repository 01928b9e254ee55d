// Pictures of the stage from the software renderer: a background, two characters with their parts
// and a cut-in, sharp and under the camera blur. The files are kept in the build folder to be looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "StageTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/Selectable.h"
#include "home/MypageViewController.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/modes/ScenarioBacklog.h"

namespace hl::test {
namespace {

class StageScreenshot : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    for (const char* f : {"park.jpg", "mika.png", "mika_smile.png", "mika_blush.png", "ren.png", "ren_calm.png",
                          "ren_glasses.png", "letter.png"}) {
      std::string bytes;
      ASSERT_TRUE(Platform::ReadFile(std::string(HL_STAGE_PICTURES_DIR) + "/" + f, bytes)) << f;
      AddPictureBytes(f, bytes);
    }
    outDir = std::string(HL_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(outDir);
  }
  // The screenshot's pixel at (x, y) counted from the top-left.
  static const uint8_t* Pixel(const Texture& t, int x, int y) { return &t.Pixels()[(static_cast<size_t>(y) * t.Width() + x) * 4]; }
  std::string outDir;
};

TEST_F(StageScreenshot, BackgroundTwoCharactersWithPartsAndACutIn) {
  Start("$park\n@ch,mika:mika_smile:mika_blush,left,1\n@ch,ren:ren_calm:ren_glasses,right,2\n@cutin,letter.png\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 2));
  Frames(2);
  const std::string path = outDir + "/stage.png";
  ASSERT_TRUE(Engine::Get().Screenshot(path));
  auto shot = Texture::FromFile(path);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->Width(), 1920);
  // Sky at the top middle, mika's dress low on the left, ren's low on the right, the letter's paper.
  const uint8_t* sky = Pixel(*shot, 960, 20);
  EXPECT_GT(sky[2], sky[0]);
  const uint8_t* mika = Pixel(*shot, 330, 1060);
  EXPECT_GT(mika[0], 200);
  EXPECT_LT(mika[1], 160);
  const uint8_t* ren = Pixel(*shot, 1400, 1060);
  EXPECT_GT(ren[2], ren[0]);
  const uint8_t* paper = Pixel(*shot, 760, 400);
  EXPECT_GT(paper[0], 240);
  EXPECT_GT(paper[1], 240);
}

TEST_F(StageScreenshot, UnderTheCameraBlur) {
  Start("$park,blur,4\n@ch,mika:mika_smile:mika_blush,left,1\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 2));
  Frames(2);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/stage_blur.png"));
  auto shot = Texture::FromFile(outDir + "/stage_blur.png");
  ASSERT_NE(shot, nullptr);
  // The fence's thin posts are washed out: neighbouring pixels along the fence row differ little.
  int maxStep = 0;
  for (int x = 600; x + 1 < 1920; ++x)
    maxStep = std::max(maxStep, std::abs(Pixel(*shot, x, 780)[0] - Pixel(*shot, x + 1, 780)[0]));
  EXPECT_LT(maxStep, 24);
}

// The whole scenario screen: the text window over the stage, then the menu with auto on, then the
// backlog over it all.
TEST_F(StageScreenshot, TheScenarioScreenWithItsMenuAndBacklog) {
  MypageViewController::mypageData = MypageData{};
  MypageViewController::mypageData.player.firstname = "Hana";
  ScenarioViewController::flagDatas.clear();
  ScenarioViewController::choicesDatas.clear();
  ScenarioViewController::isDataSave = true;
  ScenarioViewController::scriptText =
      "$park\n@ch,mika:mika_smile:mika_blush,left,1\n@ch,ren:ren_calm:ren_glasses,right,2\n"
      "#Mika\nGood morning, [名前置換]! The park is lovely today.\n#[名前置換]\nIt really is.\n"
      "The wind carried the smell of the sea.\n@select,q\n@selectadd,Walk to the pier,pier\n@selectadd,Stay here,stay\n"
      "@selectend\n*pier\n@cutin,letter.png\n#Ren\nI wrote you a letter, [名前置換].[r]Will you read it later?\n";
  SceneManager::LoadScene("ScenarioScene");
  Frames(3);
  ScenarioViewController* vc = ScenarioViewController::Current();
  ASSERT_NE(vc, nullptr);
  ScenarioInterpreter* reader = vc->Reader();
  for (int i = 0; i < 600 && reader->currentMessage.find("letter") == std::string::npos; ++i) {
    if (!vc->ChoiceButtons().empty()) vc->ChoiceButtons()[0]->Click();
    else if (reader->isWaitClick) vc->OnNextPageButtonClicked();
    Frames(1);
  }
  ASSERT_NE(reader->currentMessage.find("letter"), std::string::npos);
  Frames(40);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/scenario_page.png"));

  vc->OnSelectMenuAuto();
  vc->menuButton->SetIsOn(true);
  Frames(2);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/scenario_menu.png"));

  vc->menuButton->SetIsOn(false);
  vc->AutoPlayStopByTapDisp();
  vc->OnSelectMenuLog();
  Frames(4);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/scenario_backlog.png"));
  EXPECT_EQ(vc->backLog->EntryCount(), 5);
}


// A full-screen still covers the whole screen: no strip of the stage below it.
TEST_F(StageScreenshot, AFullScreenCutInCoversTheScreenAndStaysSharpUnderTheBlur) {
  AddPicture("still.png", 1920, 1080, Color{0.9f, 0.1f, 0.1f, 1});
  AddPicture("card.png", 200, 200, Color{0.1f, 0.1f, 0.9f, 1});
  Start("$park,blur,4\n@cutin,still.png\n@00cutin,card.png\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 2));
  Frames(2);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/cutin_blur.png"));
  auto shot = Texture::FromFile(outDir + "/cutin_blur.png");
  ASSERT_NE(shot, nullptr);
  // The still reaches the bottom row and the top row.
  for (int y : {0, 1079}) {
    const uint8_t* p = Pixel(*shot, 960, y);
    EXPECT_GT(p[0], 200) << "row " << y;
    EXPECT_LT(p[2], 60) << "row " << y;
  }
  // The card's edge is hard: the camera blurs the stage below the cut-in layers, not the cut-ins.
  const uint8_t* inside = Pixel(*shot, 862, 540);
  EXPECT_LT(inside[0], 40);
  EXPECT_GT(inside[2], 210);
  const uint8_t* outside = Pixel(*shot, 857, 540);
  EXPECT_GT(outside[0], 200);
}

// The choice screens a player sees: a block of seven, a two-line choice, and skip's badge.
class ScenarioScreenShots : public StageScreenshot {
 protected:
  ScenarioViewController* Open(const std::string& script) {
    MypageViewController::mypageData = MypageData{};
    ScenarioViewController::flagDatas.clear();
    ScenarioViewController::choicesDatas.clear();
    ScenarioViewController::isDataSave = true;
    AppManager::saveData.currentScenarioData = CurrentScenarioData{};
    ScenarioViewController::scriptText = script;
    SceneManager::LoadScene("ScenarioScene");
    Frames(3);
    return ScenarioViewController::Current();
  }
};

TEST_F(ScenarioScreenShots, SevenChoicesTwoLineChoicesAndTheSkipBadge) {
  std::string seven = "$park\n@ch,mika:mika_smile,left,1\nWhere should we go?\n@select,q\n";
  for (const char* c : {"The pier", "The lighthouse", "The old observatory on the hill", "The café",
                        "The shrine", "The station", "Home"})
    seven += std::string("@selectadd,") + c + ",a\n";
  seven += "@selectend\n*a\nx\n";
  ScenarioViewController* vc = Open(seven);
  ASSERT_NE(vc, nullptr);
  for (int i = 0; i < 200 && vc->ChoiceButtons().empty(); ++i) {
    if (vc->Reader()->isWaitClick) vc->OnNextPageButtonClicked();
    Frames(1);
  }
  ASSERT_EQ(vc->ChoiceButtons().size(), 7u);
  Frames(2);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/choices_seven.png"));
  vc->ScrollChoiceIntoView(6);
  Frames(2);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/choices_seven_scrolled.png"));

  vc = Open("$park\nWhat do you say?\n@select,q\n"
            "@selectadd,Tell her the projector is the most beautiful thing you have seen in this town,a\n"
            "@selectadd,Ask about the poem that fell out of the notebook on the way up the hill,a\n"
            "@selectadd,Say nothing,a\n@selectend\n*a\nx\n");
  ASSERT_NE(vc, nullptr);
  for (int i = 0; i < 200 && vc->ChoiceButtons().empty(); ++i) {
    if (vc->Reader()->isWaitClick) vc->OnNextPageButtonClicked();
    Frames(1);
  }
  ASSERT_EQ(vc->ChoiceButtons().size(), 3u);
  Frames(2);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/choices_two_lines.png"));

  vc = Open("$park\n@ch,ren:ren_calm,right,2\n#Ren\nThe tide is coming in.\nThe lanterns are lit one by one.\n"
            "The last ferry sounds its horn.\nThe gulls go quiet.\n");
  ASSERT_NE(vc, nullptr);
  vc->OnSelectMenuSkip();
  Frames(3);
  ASSERT_TRUE(Engine::Get().Screenshot(outDir + "/skip_badge.png"));
  EXPECT_TRUE(vc->skipStopImage->ActiveInHierarchy());
  EXPECT_FALSE(vc->autoIcon->ActiveInHierarchy());
}

}  // namespace
}  // namespace hl::test
