// Backgrounds on the stage: replacing at once and with fades, the old background's end after the
// longest effect plus the shared queue time, zoom, the camera blur, grey, missing pictures, and the
// skip and jump rules; and the two cut-in layers.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/ui/Canvas.h"

namespace hl::test {
namespace {

// Plays short scripts through the stage and the read loop, then checks the nodes, the save record
// and the event log they leave behind. A script line starting with $ asks for a background and one
// starting with @ for a cut-in, while plain lines are pages that need a tap or ReadUntilPage to
// move on. Pictures arrive some frames after they are asked for, so the tests advance a few frames
// before looking at nodes. The small lookups here find live backgrounds by name, and the timing
// checks measure how long reading stays held.
class BackgroundTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // Background lines name these without the .jpg ending, while cut-in lines give the full file
    // name.
    AddPicture("park.jpg", 320, 180, {0.3f, 0.7f, 0.3f, 1});
    AddPicture("room.jpg", 320, 180, {0.8f, 0.6f, 0.4f, 1});
    AddPicture("flash.png", 64, 36, {1, 1, 1, 1});
    AddPicture("still.png", 64, 36, {0.2f, 0.2f, 0.9f, 1});
  }
  // Skips nodes already being destroyed, so a background on its way out counts as gone even before
  // it leaves the tree. Gives null when no live one has the name.
  Node* Background(const std::string& name) const {
    for (auto& c : Root("BackgroundRoot")->Children())
      if (!c->IsDestroying() && c->name == name) return c.get();
    return nullptr;
  }
  // The background must exist, as the lookup result is used without a null check.
  Node* Normal(const std::string& name) const { return Background(name)->Find("Normal"); }
  static float Alpha(Node* n) { return n->GetComponent<CanvasGroup>()->alpha; }
};

TEST_F(BackgroundTest, ALineWithoutEffectsReplacesTheBackgroundAtOnce) {
  Start("$park\none\n$room\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"park"}));
  Node* park = Background("park");
  EXPECT_TRUE(park->ActiveSelf());
  EXPECT_NE(park->Find("Normal")->GetComponent<Image>()->sprite, nullptr);
  // Only the picture's load holds reading, a few frames.
  Tap();
  // The wait gives a negative time if the page does not come, hence the separate check for t >= 0
  // before the upper limit.
  float t = SecondsUntil([&] { return screen.labels[0] == "two"; }, 1);
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 0.1f);
  Frames(1);
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"room"}));
  // The record holds just the latest background line, while the event log has one entry for each
  // of the two.
  EXPECT_EQ(Record().backgroundCommands, (std::vector<std::string>{"$room"}));
  EXPECT_EQ(Events("bg").size(), 2u);
}

// A long chapter holds the pictures on screen, not every one it showed: a picture no image shows
// any more is let go when the next one is asked for, and one shown again is loaded again.
TEST_F(BackgroundTest, PicturesNoLongerShownAreLetGo) {
  std::string script;
  for (int i = 0; i < 6; ++i) {
    AddPicture("bg" + std::to_string(i) + ".jpg", 64, 36, {0.1f * i, 0.5f, 0.5f, 1});
    script += "$bg" + std::to_string(i) + "\npage " + std::to_string(i) + "\n";
  }
  script += "$bg0\nagain\n";
  Start(script);
  // Filters by the bg prefix so that other entries in the shared cache do not count.
  auto cached = [] {
    std::vector<std::string> names;
    for (const auto& e : AppManager::Instance()->cachedDatas.Entries())
      if (e.filename.starts_with("bg")) names.push_back(e.filename);
    return names;
  };
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(ReadUntilPage("page " + std::to_string(i), 2)) << i;
    // Two is the limit because the old picture is still on screen when the next is asked for:
    // asking for bg3 can let bg1 go, but bg2 must stay until it is replaced.
    EXPECT_LE(cached().size(), 2u) << "at page " << i;
    Node* bg = Background("bg" + std::to_string(i));
    ASSERT_NE(bg, nullptr);
    auto sprite = bg->Find("Normal")->GetComponent<Image>()->sprite;
    ASSERT_NE(sprite, nullptr);
    // A sprite pointer that is not null does not prove its picture is still loaded, so that is
    // checked separately.
    EXPECT_TRUE(sprite->Alive()) << "the picture on screen stays";
  }
  ASSERT_TRUE(ReadUntilPage("again", 2));
  auto sprite = Background("bg0")->Find("Normal")->GetComponent<Image>()->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->Alive());
  EXPECT_TRUE(Events("missing").empty());
}

TEST_F(BackgroundTest, AFadeInHoldsReadingForItsTimeAndTheOldGoesAfterItPlusTheQueue) {
  Start("$park\none\n$room,fadein,1000\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  Tap();
  Frames(4);  // the picture has come: the fade runs
  Node* room = Background("room");
  ASSERT_NE(room, nullptr);
  EXPECT_LT(Alpha(room), 0.2f);
  // The outgoing background is renamed, so a lookup by name finds the incoming one.
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"OldBackground", "room"}));
  float resumed = SecondsUntil([&] { return screen.labels[0] == "two"; }, 3);
  EXPECT_NEAR(resumed, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(Alpha(room), 1);
  // The queue time already held this fade: the old one goes about 2 s after the line.
  Seconds(0.7f);
  // Reading resumed at about 1 s, so this is about 1.7 s after the line and the old one is still
  // there. The next wait reaches about 2.1 s, past the 1 s effect plus 1 s of queue time.
  EXPECT_EQ(LiveNames("BackgroundRoot").size(), 2u);
  Seconds(0.4f);
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"room"}));
}

TEST_F(BackgroundTest, AFadeOutEndsByDestroyingTheBackground) {
  Start("$park\none\n$park,fadeout,500\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  Node* park = Background("park");
  Tap();
  Frames(3);
  EXPECT_EQ(Background("park"), park);  // the same object is faded
  EXPECT_GT(Alpha(park), 0.8f);
  // The fade's end destroys the node, so the park pointer must not be used from here on.
  ASSERT_TRUE(ReadUntilPage("two", 2));
  Frames(2);
  EXPECT_TRUE(LiveNames("BackgroundRoot").empty());
}

TEST_F(BackgroundTest, ZoomScalesThePictureAndTheLongestEffectHoldsReading) {
  // The colon-separated parts pair up by position: fadein takes 500 ms from the value row, and
  // zoom takes 150 percent with 2000 ms from the time row. Reading is held for the longer of 500
  // and 2000 ms, not their sum.
  Start("$park,fadein:zoom,500:150,0:2000\nafter\n");
  Frames(3);
  Node* normal = Normal("park");
  float resumed = SecondsUntil([&] {
    // 1.25 is halfway from 1 to 1.5, so the page must still be blank at this point of the zoom.
    if (std::abs(normal->localScale.x - 1.25f) < 0.01f) {
      EXPECT_EQ(screen.labels[0], "");
    }
    return screen.labels[0] == "after";
  }, 4);
  EXPECT_NEAR(resumed, 2.0f, 0.06f);
  EXPECT_EQ(normal->localScale, (Vec2{1.5f, 1.5f}));
  EXPECT_FLOAT_EQ(Alpha(Background("park")), 1);
}

TEST_F(BackgroundTest, ZoomAndBlurWithoutATimeRowHappenAtOnce) {
  Start("$park,zoom:blur,200:3\nafter\n");
  ASSERT_TRUE(ReadUntilPage("after", 1));
  EXPECT_EQ(Normal("park")->localScale, (Vec2{2, 2}));
  CameraBlur* camera = CameraBlur::Main();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->isOn);
  EXPECT_FLOAT_EQ(camera->strength, 3);
}

TEST_F(BackgroundTest, BlurIsCappedAtFiveAndAPlainLineTakesItAway) {
  Start("$park,blur,9,500\none\n$room\ntwo\n");
  CameraBlur* camera = CameraBlur::Main();
  ASSERT_NE(camera, nullptr);
  // Counting starts when the blur begins to move, so frames spent before that do not shift the
  // halfway check.
  ASSERT_GE(SecondsUntil([&] { return camera->IsAnimating(); }, 1), 0);
  Seconds(0.25f);
  // Half of the 500 ms has passed, so the strength is near half of the capped 5. A blur heading
  // for 9 and cut off at 5 would already be near 4.5.
  EXPECT_NEAR(camera->strength, 2.5f, 0.3f);
  ASSERT_TRUE(ReadUntilPage("one", 1));
  EXPECT_FLOAT_EQ(camera->strength, 5);
  EXPECT_TRUE(camera->isOn);
  ASSERT_TRUE(ReadUntilPage("two", 1));
  EXPECT_FALSE(camera->isOn);
  EXPECT_FLOAT_EQ(camera->strength, 0);
}

TEST_F(BackgroundTest, AFadeWithoutABlurWordClearsTheBlurOverTheFade) {
  Start("$park,blur,4\none\n$room,fadein,1000\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  CameraBlur* camera = CameraBlur::Main();
  EXPECT_FLOAT_EQ(camera->strength, 4);
  Tap();
  Frames(3);
  Seconds(0.5f);
  // Halfway through the 1000 ms fade, the strength has fallen from 4 to about 2.
  EXPECT_NEAR(camera->strength, 2, 0.3f);
  ASSERT_TRUE(ReadUntilPage("two", 2));
  EXPECT_FALSE(camera->isOn);
}

TEST_F(BackgroundTest, GreyIsSwitchedOnAndOffOnTheSameObject) {
  Start("$room,grayscale,1\none\n$room,grayscale,0\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  Node* room = Background("room");
  EXPECT_TRUE(room->Find("Normal")->GetComponent<Image>()->greyscale);
  ASSERT_TRUE(ReadUntilPage("two", 1));
  // Naming the background already shown changes it in place instead of building a new one.
  EXPECT_EQ(Background("room"), room);
  EXPECT_FALSE(room->Find("Normal")->GetComponent<Image>()->greyscale);
}

TEST_F(BackgroundTest, APictureThatIsMissingShowsTheBackgroundWithoutOne) {
  Start("$nowhere\nafter\n");
  ASSERT_TRUE(ReadUntilPage("after", 1));
  Node* bg = Background("nowhere");
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(bg->ActiveSelf());
  Image* normal = bg->Find("Normal")->GetComponent<Image>();
  EXPECT_EQ(normal->sprite, nullptr);
  EXPECT_FALSE(normal->enabled);  // no plain white rectangle in its place
  // The script gave just the name, and the file reported as missing carries the .jpg ending.
  EXPECT_EQ(Events("missing"), (std::vector<std::string>{R"({"event":"missing","file":"nowhere.jpg"})"}));
}

TEST_F(BackgroundTest, APictureThatNeverComesHoldsReadingTenSecondsAtMost) {
  // This loader drops the callback, so the picture neither arrives nor fails. It has to be in
  // place before the script starts.
  loader = [](const std::string&, ScenarioStage::SpriteCallback) {};
  Start("$park,fadein,500\nafter\n");
  float resumed = SecondsUntil([&] { return screen.labels[0] == "after"; }, 12);
  // The 10 s limit on waiting for the picture is followed by the 0.5 s fade, which still plays.
  EXPECT_NEAR(resumed, 10.5f, 0.1f);
}

TEST_F(BackgroundTest, SkipGoesOnAtOnceAndPlaysNoFade) {
  // Started with false so that autoSpeed can be set before the first read, which is made by hand
  // below.
  Start("$park\n$room,fadein,1000\none\ntwo\nthree\n", false);
  interp->autoSpeed = 2;
  interp->ReadAction();
  EXPECT_EQ(interp->currentMessage, "one");  // reading did not stop for the backgrounds
  EXPECT_FLOAT_EQ(interp->effectWait, -1);
  Frames(4);
  ASSERT_NE(Background("room"), nullptr);
  // Four frames are far less than the 1000 ms asked for, so full alpha shows the fade was left
  // out.
  EXPECT_FLOAT_EQ(Alpha(Background("room")), 1);
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"room"}));
  // Each background's end is one more read step, as a skip would have taken anyway.
  EXPECT_NE(interp->currentMessage, "one");
}

TEST_F(BackgroundTest, SkipAndJumpTogetherDropTheOldBackgroundAtOnce) {
  Start("$park\none\n", true);
  ASSERT_TRUE(ReadUntilPage("one", 1));
  interp->autoSpeed = 2;
  interp->jumpScenario = true;
  std::string line = "$room,fadein,1000";
  // Given straight to the stage rather than through the read loop, so effectWait can be checked
  // before reading moves on.
  stage->BackgroundCommand(SplitFields(line));
  EXPECT_FLOAT_EQ(interp->effectWait, -1);
  Frames(4);
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"room"}));
  EXPECT_FLOAT_EQ(interp->effectWait, -1);  // nothing for the read loop to wait for
}

// --- cut-ins ---

TEST_F(BackgroundTest, CutInsPileUpAndOnlyTheLastIsRemembered) {
  Start("@cutin,flash.png\n@cutin,still.png\n@00cutin,flash.png\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 1));
  Frames(2);
  // A second cut-in on a layer is added beside the first, unlike a background, which replaces the
  // one before.
  EXPECT_EQ(Root("CutinRoot")->ChildCount(), 2);
  EXPECT_EQ(Root("Cutin00Root")->ChildCount(), 1);
  // White includes full alpha, so this also shows that both pictures have arrived.
  for (auto& c : Root("CutinRoot")->Children()) EXPECT_EQ(c->GetComponent<Image>()->color, Color::White());
  EXPECT_EQ(Record().cutinCommands, (std::vector<std::string>{"@cutin", "still.png"}));
  EXPECT_EQ(Record().cutin00Commands, (std::vector<std::string>{"@00cutin", "flash.png"}));
  EXPECT_EQ(Events("cutin"),
            (std::vector<std::string>{R"({"event":"cutin","layer":0,"picture":"flash.png"})",
                                      R"({"event":"cutin","layer":0,"picture":"still.png"})",
                                      R"({"event":"cutin","layer":1,"picture":"flash.png"})"}));
}

TEST_F(BackgroundTest, DeletingACutInLayerClearsItAndItsRecordEvenWhileJumping) {
  Start("@cutin,flash.png\n@00cutin,still.png\nshown\n@cutin,delete\n@cutin,still.png\nend\n");
  ASSERT_TRUE(ReadUntilPage("shown", 1));
  Frames(2);
  // Set after the first page, so the cut-ins before it are shown normally. While jumping, the
  // delete line still works, but the @cutin,still.png after it adds neither a node nor a record.
  interp->jumpScenario = true;
  Tap();
  Frames(2);
  EXPECT_EQ(Root("CutinRoot")->ChildCount(), 0);
  EXPECT_TRUE(Record().cutinCommands.empty());
  EXPECT_EQ(Root("Cutin00Root")->ChildCount(), 1);  // the other layer stays
  EXPECT_EQ(Events("cutin_clear"), (std::vector<std::string>{R"({"event":"cutin_clear","layer":0})"}));
}

TEST_F(BackgroundTest, ACutInWhosePictureIsMissingStaysTransparent) {
  Start("@cutin,none.png\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 1));
  Frames(2);
  ASSERT_EQ(Root("CutinRoot")->ChildCount(), 1);
  // The node is made even without a picture, and zero alpha keeps it from showing as a plain
  // rectangle.
  EXPECT_FLOAT_EQ(Root("CutinRoot")->Child(0)->GetComponent<Image>()->color.a, 0);
}

}  // namespace
}  // namespace hl::test
