// Characters on the stage: building from a base and parts, one per layer, places, sizes, drawing
// order, fades and moves, removal, the save record's lines, and pictures that never come.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/ui/Canvas.h"
#include "scenario/stage/ImageEffects.h"
#include "scenario/stage/SortingOrder.h"

namespace hl::test {
namespace {

// Node sizes come out as the picture's pixel size times this factor: the 200x400 "mika.png" is
// expected at 200 * kScale by 400 * kScale.
constexpr float kScale = ScenarioStage::charaScale;

// The pictures all differ in size, so a node's rectangle tells which picture it got. The widths of
// the two base pictures also enter the expected "right" places, 2668 - 200 and 2668 - 240, so
// changing them here means changing those numbers.
class CharaTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    AddPicture("mika.png", 200, 400, {1, 0.6f, 0.7f, 1});
    AddPicture("ren.png", 240, 420, {0.5f, 0.6f, 1, 1});
    AddPicture("smile.png", 60, 30);
    AddPicture("angry.png", 64, 32);
    AddPicture("blush.png", 50, 20);
  }
  static float Alpha(Node* n) { return n->GetComponent<CanvasGroup>()->alpha; }
  // Child names in child order. A node being destroyed can still sit among the children, so it is
  // left out; otherwise an exchanged part would show up beside its successor.
  static std::vector<std::string> Parts(Node* n) {
    std::vector<std::string> out;
    for (auto& c : n->Children())
      if (!c->IsDestroying()) out.push_back(c->name);
    return out;
  }
};

// The second number of a position counts downwards while anchoredPosition.y grows upwards, so
// "100:50" lands at (100, -50) and "-20.5:-10" at (-20.5, 10). "right" takes the picture's
// unscaled width off the stage width, 2668 - 200 = 2468. "center" is plain 2668 / 2 = 1334, with
// no width taken off.
TEST_F(CharaTest, PlacesFollowThePositionFieldOrItsKeyword) {
  struct Case {
    const char* line;
    Vec2 expected;
  } cases[] = {
      {"@ch,mika,100:50,1", {100, -50}},
      {"@ch,mika,-20.5:-10,1", {-20.5f, 10}},
      {"@ch,mika,300,1", {300, 0}},
      {"@ch,mika,left,1", {0, 0}},
      {"@ch,mika,right,1", {2668 - 200, 0}},
      {"@ch,mika,center,1", {1334, 0}},
      {"@ch,mika,left:5,1", {1334, 0}},   // not numbers and not a keyword as a whole
      {"@ch,mika,,1", {1334, 0}},
      {"@ch,mika", {1334, 0}},             // no field: the layout's own place (the middle)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Start(std::string(c.line) + "\nshown\n");
    ASSERT_TRUE(ReadUntilPage("shown", 2));
    // Lines with a position field here put the character on layer 1, and the bare "@ch,mika" falls
    // to layer 0. The search matches ",1" anywhere, also inside ",100:50", so a new row with
    // another layer number would need a different test.
    std::string layer = std::string(c.line).find(",1") != std::string::npos ? "1" : "0";
    Node* mika = Chara(layer + ":mika");
    ASSERT_NE(mika, nullptr);
    EXPECT_TRUE(mika->ActiveSelf());
    EXPECT_EQ(mika->anchoredPosition, c.expected);
    EXPECT_NEAR(mika->RectSize().x, 200 * kScale, 0.01);
    EXPECT_NEAR(mika->RectSize().y, 400 * kScale, 0.01);
    EXPECT_FLOAT_EQ(Alpha(mika), 1);
    // A fresh stage for the next line: a character that is already there is reused and keeps its
    // place, so the second row would otherwise be measured at the first row's position. The last
    // SetUp is matched by the TearDown that gtest runs itself.
    TearDown();
    SetUp();
  }
}

// The second line asks for angry:blush, but "blush" is already on the character and stays where it
// is, "smile" goes and "angry" is appended. The part order is therefore blush, angry, and not the
// order written in the script.
TEST_F(CharaTest, TheSameNameOnItsLayerIsReusedWithItsPartsExchanged) {
  Start("@ch,mika:smile:blush,left,2\nfirst\n@ch,mika:angry:blush,right,2\nsecond\n");
  ASSERT_TRUE(ReadUntilPage("first", 2));
  Node* first = Chara("2:mika");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Parts(first), (std::vector<std::string>{"smile", "blush"}));
  Node* smile = first->Find("smile");
  EXPECT_NEAR(smile->RectSize().x, 60 * kScale, 0.01);
  EXPECT_NEAR(smile->RectSize().y, 30 * kScale, 0.01);

  ASSERT_TRUE(ReadUntilPage("second", 2));
  EXPECT_EQ(Chara("2:mika"), first);
  EXPECT_EQ(Parts(first), (std::vector<std::string>{"blush", "angry"}));
  // An existing character keeps its place: "right" only places a new one.
  EXPECT_EQ(first->anchoredPosition, (Vec2{0, 0}));
  // The record holds the line as it was read, "right" included, in place of the earlier line for
  // layer 2.
  EXPECT_EQ(Record().charaCommands, (std::vector<std::string>{"@ch,mika:angry:blush,right,2"}));
  EXPECT_EQ(Events("chara"),
            (std::vector<std::string>{R"({"event":"chara","object":"2:mika","parts":["smile","blush"]})",
                                      R"({"event":"chara","object":"2:mika","parts":["blush","angry"]})"}));
}

// The record goes from [mika 2] to [mika 2, mika 1]; reading ren on layer 2 drops the first entry
// and appends its own, which leaves [mika 1, ren 2].
TEST_F(CharaTest, AnotherCharacterOnTheLayerReplacesTheOne_ThereAndOthersStay) {
  Start("@ch,mika,left,2\n@ch,mika,left,1\none\n@ch,ren,right,2\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 2));
  ASSERT_NE(Chara("2:mika"), nullptr);
  ASSERT_TRUE(ReadUntilPage("two", 2));
  Frames(1);
  EXPECT_EQ(Chara("2:mika"), nullptr);
  ASSERT_NE(Chara("2:ren"), nullptr);
  EXPECT_NE(Chara("1:mika"), nullptr);
  EXPECT_EQ(Chara("2:ren")->anchoredPosition, (Vec2{2668 - 240, 0}));
  // One saved line per layer, in the order they were read.
  EXPECT_EQ(Record().charaCommands, (std::vector<std::string>{"@ch,mika,left,1", "@ch,ren,right,2"}));
  EXPECT_EQ(Events("chara_remove"), (std::vector<std::string>{R"({"event":"chara_remove","object":"2:mika"})"}));
}

// The layers are read as 3, 1, 2 and the children must end up as 1, 2, 3, so the order follows the
// layer number and not the order of reading.
TEST_F(CharaTest, HigherLayersAreDrawnInFront) {
  Start("@ch,mika,left,3\n@ch,ren,right,1\n@ch,smile,center,2\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 2));
  EXPECT_EQ(LiveNames("CharaRoot"), (std::vector<std::string>{"1:ren", "2:smile", "3:mika"}));
  EXPECT_EQ(Chara("3:mika")->GetComponent<SortingOrder>()->order, 3);
}

// The trailing fields are the fade time in milliseconds, the offset the move starts from, and the
// ease code: 500 ms, 40 units above the place, ease-out.
TEST_F(CharaTest, AFadeWithAMoveEasesIntoPlaceAndHoldsReadingForItsLength) {
  Start("@ch,mika,left,1,500,0:-40,1\nafter\n");
  // Reading waits for the build and then for the fade.
  float resumed = SecondsUntil([&] { return !interp->showingText.empty() || screen.labels[0] == "after"; }, 3);
  // The fade itself gives the lower bound of 0.5 s; the extra 0.1 s leaves a few frames for
  // building the character.
  EXPECT_GE(resumed, 0.5f);
  EXPECT_LT(resumed, 0.6f);
  // The first run has already passed the fade, so the stage is set up again to sample alpha and
  // position while the fade is running.
  TearDown();
  SetUp();

  Start("@ch,mika,left,1,500,0:-40,1\nafter\n");
  ASSERT_GE(SecondsUntil([&] { return Chara("1:mika") && Chara("1:mika")->ActiveSelf(); }, 1), 0);
  Node* mika = Chara("1:mika");
  // Moving down into place from 40 units above (DY counts downwards).
  EXPECT_NEAR(mika->anchoredPosition.y, 40, 4);
  EXPECT_LT(Alpha(mika), 0.1f);
  Seconds(0.25f);
  EXPECT_GT(Alpha(mika), 0.4f);
  EXPECT_LT(Alpha(mika), 1.0f);
  // Ease-out: at half the time well over half of the way is behind.
  EXPECT_LT(mika->anchoredPosition.y, 10);
  EXPECT_GT(mika->anchoredPosition.y, 0);
  // 0.25 + 0.3 = 0.55 s, just past the 0.5 s of the fade, so place and alpha must be exact by now.
  Seconds(0.3f);
  EXPECT_EQ(mika->anchoredPosition, (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(Alpha(mika), 1);
}

TEST_F(CharaTest, EaseCodes) {
  EXPECT_EQ(EaseFromCode(-1), Ease::InCubic);
  EXPECT_EQ(EaseFromCode(1), Ease::OutCubic);
  EXPECT_EQ(EaseFromCode(0), Ease::Linear);
  EXPECT_EQ(EaseFromCode(2), Ease::Linear);
}

// The first line has no time and shows the character at once. Four frames after the second line is
// reached, about 0.07 s of its 0.4 s have gone, so alpha below 0.3 means that the fade began again
// from 0.
TEST_F(CharaTest, AnExistingCharacterFadesInAgainFromTransparent) {
  Start("@ch,mika,left,1\none\n@ch,mika,left,1,400\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 2));
  Node* mika = Chara("1:mika");
  EXPECT_FLOAT_EQ(Alpha(mika), 1);
  Tap();
  Frames(4);
  EXPECT_LT(Alpha(mika), 0.3f);
  ASSERT_TRUE(ReadUntilPage("two", 2));
  EXPECT_FLOAT_EQ(Alpha(mika), 1);
}

TEST_F(CharaTest, RemovingOneCharacterNeedsItsLayerAndBaseAndFadesWhenTimed) {
  Start("@ch,mika:smile,left,2\n@ch,ren,right,1\none\n@ch,delete,mika,3\ntwo\n@ch,delete,mika,2,300\nthree\n");
  ASSERT_TRUE(ReadUntilPage("one", 2));
  // A copy and not a reference, so that a change made by the delete on layer 3 would show in the
  // comparison.
  const auto saved = Record().charaCommands;
  ASSERT_TRUE(ReadUntilPage("two", 2));
  EXPECT_NE(Chara("2:mika"), nullptr);  // no mika on layer 3: nothing happens
  EXPECT_EQ(Record().charaCommands, saved);

  Tap();
  // One frame into the 300 ms fade the node must still exist; it goes after the fade, when reading
  // has already moved on to "three".
  Frames(1);
  Node* mika = Chara("2:mika");
  ASSERT_NE(mika, nullptr);
  float resumed = SecondsUntil([&] { return screen.labels[0] == "three"; }, 2);
  EXPECT_NEAR(resumed, 0.3f, 0.05f);
  Frames(2);
  EXPECT_EQ(Chara("2:mika"), nullptr);
  EXPECT_EQ(Record().charaCommands, (std::vector<std::string>{"@ch,ren,right,1"}));
}

// The layer 3 line is put straight into the record and has no character on the stage. The delete
// names layer 2, which picks the live character, but the saved lines are matched by base name
// alone, so both of mika's lines go.
TEST_F(CharaTest, RemovalDropsEverySavedLineOfThatBaseOnAnyLayer) {
  Record().charaCommands = {"@ch,mika,left,3", "@ch,ren,right,1"};
  Start("@ch,mika,left,2\n@ch,delete,mika,2\nafter\n");
  ASSERT_TRUE(ReadUntilPage("after", 2));
  Frames(1);
  EXPECT_EQ(Chara("2:mika"), nullptr);
  EXPECT_EQ(Record().charaCommands, (std::vector<std::string>{"@ch,ren,right,1"}));
}

TEST_F(CharaTest, RemovingEveryCharacterFadesAndMovesThemAndEmptiesTheRecord) {
  Start("@ch,mika,left,1\n@ch,ren,right,2\none\n@removeImage,400,100:0,0\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 2));
  Tap();
  Frames(1);
  Node* ren = Chara("2:ren");
  ASSERT_NE(ren, nullptr);
  // Measured one frame into the move. Another 0.2 s of the 0.4 s adds half of the 100 units, hence
  // x0 + 50, with 3 units of slack for frame steps.
  const float x0 = ren->anchoredPosition.x;
  Seconds(0.2f);
  EXPECT_NEAR(ren->anchoredPosition.x, x0 + 50, 3);  // linear: half way
  EXPECT_LT(Alpha(ren), 0.9f);
  float left = SecondsUntil([&] { return screen.labels[0] == "two"; }, 2);
  EXPECT_GE(left, 0.15f);
  Frames(2);
  EXPECT_TRUE(LiveNames("CharaRoot").empty());
  EXPECT_TRUE(Record().charaCommands.empty());
}

TEST_F(CharaTest, SkipPlaysNoCharacterFadeAndRemovesAtOnce) {
  // Loaded without starting to read, so that skip is already on when the first line runs.
  Start("@ch,mika,left,1,800\none\n@ch,delete,mika,1,800\ntwo\n@ch,ren,left,2\n@removeImage,800\nthree\n", false);
  interp->autoSpeed = 2;
  interp->ChangeNovelMode(-1);
  interp->ReadAction();
  // The limit of 0.3 s is shorter than the 800 ms in the line, so reaching the page in time
  // already shows that no fade was held.
  ASSERT_TRUE(ReadUntilPage("one", 0.3f));
  EXPECT_FLOAT_EQ(Alpha(Chara("1:mika")), 1);
  Tap();
  Frames(1);
  EXPECT_EQ(Chara("1:mika"), nullptr);
  ASSERT_TRUE(ReadUntilPage("three", 0.5f));
  Frames(1);
  EXPECT_TRUE(LiveNames("CharaRoot").empty());
}

TEST_F(CharaTest, JumpingPassesOverCharacterLines) {
  Start("@ch,mika,left,1\nend\n", false);
  interp->jumpScenario = true;
  interp->ReadAction();
  // Half a second of frames gives a build that was started by mistake the time to show up.
  Frames(30);
  EXPECT_TRUE(LiveNames("CharaRoot").empty());
  EXPECT_TRUE(Record().charaCommands.empty());
}

// Right after the start effectWait reads 1000, not the 300 ms of the line, and the auto timer is
// frozen; by the time the page is up the freeze must be gone.
TEST_F(CharaTest, BuildingHoldsTheAutoTimerUntilItsPauseEnds) {
  Start("@ch,mika,left,1,300\npage\n");
  EXPECT_TRUE(interp->autoFreeze);
  EXPECT_FLOAT_EQ(interp->effectWait, 1000);
  ASSERT_TRUE(ReadUntilPage("page", 2));
  EXPECT_FALSE(interp->autoFreeze);
}

// --- pictures that come late or never ---

TEST_F(CharaTest, ABasePictureThatNeverComesLeavesTheCharacterHiddenAfterTenSeconds) {
  loader = [](const std::string&, ScenarioStage::SpriteCallback) {};  // nothing ever arrives
  Start("@ch,mika:smile,left,1\nafter\n");
  // The limit has to lie above the ten seconds that the stage waits, or the measurement would end
  // first.
  float resumed = SecondsUntil([&] { return screen.labels[0] == "after"; }, 15);
  EXPECT_NEAR(resumed, 10, 0.1f);
  Node* mika = Chara("1:mika");
  ASSERT_NE(mika, nullptr);
  EXPECT_FALSE(mika->ActiveSelf());
  EXPECT_TRUE(Events("chara").empty());
}

TEST_F(CharaTest, LatePicturesForACharacterThatIsGoneAreDropped) {
  // Keeps the callbacks instead of answering them, so the test can deliver the pictures after the
  // character has been removed.
  std::vector<std::pair<std::string, ScenarioStage::SpriteCallback>> held;
  loader = [&](const std::string& file, ScenarioStage::SpriteCallback done) { held.emplace_back(file, std::move(done)); };
  Start("@ch,mika:smile,left,1\n@removeImage\nafter\n");
  ASSERT_TRUE(ReadUntilPage("after", 11));
  Frames(2);
  // One request for the base and one for the part; the 11 s limit above covers the ten second wait
  // for pictures.
  ASSERT_EQ(held.size(), 2u);
  auto sprite = Sprite::Create(Texture::FromPixels(4, 4, Solid(4, 4, Color::White())));
  for (auto& [file, done] : held) done(sprite);  // must not touch the destroyed character
  Frames(2);
  EXPECT_TRUE(LiveNames("CharaRoot").empty());
}

// The first line ends with a hidden character and no parts: its base is held back and its part
// comes as null. The second line finds the same node, asks for the base again and this time shows
// it.
TEST_F(CharaTest, AMissingPartIsLeftOutAndAHiddenCharacterAsksForItsPictureAgain) {
  bool baseArrives = false;
  loader = [&](const std::string& file, ScenarioStage::SpriteCallback done) {
    if (file == "mika.png" && !baseArrives) return;  // held: the first base never comes
    auto tex = Texture::FromPixels(10, 20, Solid(10, 20, Color::White()));
    done(file == "gone.png" ? nullptr : Sprite::Create(tex));
  };
  Start("@ch,mika:gone,left,1\nfirst\n@ch,mika:smile,left,1\nsecond\n");
  ASSERT_TRUE(ReadUntilPage("first", 11));
  Node* mika = Chara("1:mika");
  EXPECT_FALSE(mika->ActiveSelf());
  EXPECT_TRUE(Parts(mika).empty());
  baseArrives = true;
  ASSERT_TRUE(ReadUntilPage("second", 2));
  EXPECT_EQ(Chara("1:mika"), mika);
  EXPECT_TRUE(mika->ActiveSelf());
  EXPECT_EQ(Parts(mika), (std::vector<std::string>{"smile"}));
  // A null picture is reported as missing. The base that merely did not arrive is not, so
  // "mika.png" must be absent from this list.
  EXPECT_EQ(Events("missing"), (std::vector<std::string>{R"({"event":"missing","file":"gone.png"})"}));
}

// isDataSave governs the record alone; the character is still built and shown.
TEST_F(CharaTest, WithoutSavingTheRecordKeepsNoCharacterLines) {
  isDataSave = false;
  Start("@ch,mika,left,1\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 2));
  EXPECT_NE(Chara("1:mika"), nullptr);
  EXPECT_TRUE(Record().charaCommands.empty());
}

}  // namespace
}  // namespace hl::test
