/*
 * Lets a test play a script through the game's own interpreter and stage, then look at the nodes,
 * the sound log, the trace and the save record. SetUp makes a new content folder and resets the
 * shared state; the test then adds files and options, calls Start, and moves on with Frames, Press
 * or ReadUntilPage. In each frame StageDriver updates the interpreter, which passes stage lines
 * through StageScreen to ScenarioStage. The save record, the engine and the sound log outlive a
 * single test, so what a test leaves in them has to be reset or skipped.
 */
#pragma once
// The stage on the real engine, headless and driven frame by frame: a scene holding the stage layout,
// the ScenarioStage, and the engine-free interpreter stepped from a behaviour as the screen steps it.
// Test pictures and sounds are written into a temporary content folder and count as present content.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/audio/AudioBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScenarioScreen.h"
#include "scenario/ScenarioTrace.h"
#include "scenario/stage/CameraBlur.h"
#include "scenario/stage/ScenarioStage.h"
#include "ui/BlurBackground.h"
#include "ui/SoundManager.h"

namespace hl::test {

// Seconds and SecondsUntil also use a plain 60 to turn seconds into frames, so a new rate has to
// be changed there too.
inline constexpr float kFrame = 1.0f / 60;

// --- tiny content files ---

inline void PutLE(std::string& out, uint32_t v, int bytes) {
  // Lowest byte first, as RIFF and deflate lengths want it: 8000 is 0x1F40 and goes out in four
  // bytes as 40 1F 00 00. With two bytes the upper half of v is dropped.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Highest byte first, the order of PNG's numbers and of the zlib checksum.
inline void PutBE(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xff));
}
inline uint32_t PngCrc(const std::string& bytes) {
  uint32_t c = 0xffffffffu;
  // The bytes are read as unsigned because a negative char would be sign-extended and flip the
  // upper 24 bits of the sum.
  for (unsigned char b : bytes) {
    c ^= b;
    // 0u - (c & 1u) is all ones when the lowest bit is set and zero otherwise, so the polynomial
    // is mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}

// An RGBA picture (rows from the top) as PNG bytes: stored deflate blocks, no compression.
inline std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::string raw;
  // Each row takes one filter byte and four bytes a pixel: a 2 by 2 picture needs 2 * 9 = 18
  // bytes. rgba must hold width * height * 4 bytes.
  raw.reserve(static_cast<size_t>(height) * (width * 4 + 1));
  for (int y = 0; y < height; ++y) {
    // Filter type 0 means that the row's bytes follow unchanged.
    raw.push_back(0);
    raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * width * 4]), static_cast<size_t>(width) * 4);
  }
  std::string z = "\x78\x01";
  // A stored block has a 16-bit length, so 70000 bytes are split into 65535 and 4465. The end is
  // tested after writing, so even empty input gets the one final block the format needs.
  for (size_t pos = 0;;) {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n >= raw.size();
    // Bit 0 marks the final block, and the zero bits above it choose the stored type and fill up
    // the byte.
    z.push_back(last ? 1 : 0);
    PutLE(z, static_cast<uint32_t>(n), 2);
    // Deflate repeats the length with its bits inverted, and a decoder rejects the block if the
    // two do not match.
    PutLE(z, static_cast<uint32_t>(~n & 0xffff), 2);
    z.append(raw, pos, n);
    pos += n;
    if (last) break;
  }
  // Adler-32 is taken over the uncompressed rows, not over the blocks in z. Its two sums start at
  // 1 and 0.
  uint32_t a1 = 1, a2 = 0;
  for (unsigned char c : raw) {
    a1 = (a1 + c) % 65521;
    a2 = (a2 + a1) % 65521;
  }
  PutBE(z, (a2 << 16) | a1);
  // The length counts the data alone, while the checksum covers the type and the data, so the two
  // are taken from different strings.
  auto chunk = [](std::string& png, const char* type, const std::string& data) {
    PutBE(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    PutBE(png, PngCrc(body));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  PutBE(ihdr, static_cast<uint32_t>(width));
  PutBE(ihdr, static_cast<uint32_t>(height));
  // The length 5 is given because the constructor would otherwise stop at the first zero byte and
  // leave the header three bytes short. The values are 8 bits a channel, colour type RGBA, and the
  // standard compression, filter and no interlacing.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

// Channels are expected between 0 and 1, and the fraction is cut off: 0.5 becomes 127.
inline std::vector<uint8_t> Solid(int w, int h, Color c) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(c.r * 255);
    px[i + 1] = static_cast<uint8_t>(c.g * 255);
    px[i + 2] = static_cast<uint8_t>(c.b * 255);
    px[i + 3] = static_cast<uint8_t>(c.a * 255);
  }
  return px;
}

// 16-bit mono PCM of silence.
inline std::string EncodeWav(float seconds, int rate = 8000) {
  // Half a second at 8000 Hz is 4000 frames, and at two bytes a frame 8000 bytes of data.
  uint32_t frames = static_cast<uint32_t>(std::lround(rate * seconds));
  uint32_t data = frames * 2;
  std::string out = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
  // data chunk's header make 36, plus the samples.
  PutLE(out, 36 + data, 4);
  out += "WAVEfmt ";
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);
  PutLE(out, 1, 2);
  PutLE(out, static_cast<uint32_t>(rate), 4);
  PutLE(out, static_cast<uint32_t>(rate * 2), 4);
  PutLE(out, 2, 2);
  PutLE(out, 16, 2);
  out += "data";
  PutLE(out, data, 4);
  out.append(data, '\0');
  return out;
}

inline std::string MakeTempDir(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
  // When it fails the answer is an empty string, which SetUp checks for.
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

// --- a screen that shows nothing and hands the stage lines to the stage ---

class StageScreen : public ScenarioScreen {
 public:
  // Not owned, and null until Start has built the scene; until then StageCommand answers false for
  // each line.
  ScenarioStage* stage = nullptr;
  int shownMode = -1;
  std::map<int, std::string> labels;
  bool inputEnabled = true;
  std::vector<BacklogData> backlog;
  int finishCount = 0;

  void ShowNovelMode(int mode) override { shownMode = mode; }
  bool HasTextPanel(int mode) const override { return mode >= 0 && mode < 3; }
  void SetMessageLabel(int mode, const std::string& text) override { labels[mode] = text; }
  void ClearMessageLabels() override {
    // The entries stay and only their texts are emptied, so a mode that has been written to reads
    // as "".
    for (auto& [m, t] : labels) t.clear();
  }
  void SetNameText(int, const std::string&) override {}
  void SetNextPageIcon(bool, int) override {}
  void SetInputEnabled(bool enabled) override { inputEnabled = enabled; }
  void ShowChoices(const std::vector<ScenarioChoiceData>&) override {}
  void HideChoices() override {}
  void AddBacklog(const BacklogData& entry) override { backlog.push_back(entry); }
  bool StageCommand(const std::string& word, const ScriptRow& row, const std::string& line) override {
    return stage ? stage->Command(word, row, line) : false;
  }
  void OnFinishScenario() override { ++finishCount; }
};

// Steps the interpreter in the component update, as the scenario screen does.
class StageDriver : public Behaviour {
 public:
  // Not owned. Start runs one frame while this is still null, so the scene can start before any
  // line is read.
  ScenarioInterpreter* reader = nullptr;
  void Update(float dt) override {
    if (reader) reader->Update(dt);
  }
  const char* TypeName() const override { return "StageDriver"; }
};

// --- the fixture ---

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is started once and then shared by the later tests in the same process.
    if (!Engine::Get().IsInitialised()) Engine::Get().Init(EngineSettings{.headless = true});
    dir = MakeTempDir("hl-stage");
    ASSERT_FALSE(dir.empty());
    // The folder has to exist before a picture or sound is added, as opening a file for writing
    // does not create folders.
    std::filesystem::create_directories(dir + "/MainContent");
    Platform::SetPersistentDataPath(dir);
    Platform::SetContentRoots({HL_SOURCE_DIR "/assets", HL_BINARY_DIR "/content", dir});
    Layout::ClearCache();
    // The game's own set-up first: the text lookup, and the application manager, which loads the
    // (fresh) save record and lists the built-in content.
    SetUpGame();
    ASSERT_NE(AppManager::Instance(), nullptr);
    // The save record is static, so the scenario progress of an earlier test would otherwise still
    // be there.
    AppManager::saveData.currentScenarioData = CurrentScenarioData{};
    AppManager::saveData.is_text_show_at_once = true;
    BlurBackground::animateTime = 0;
    // The sound log keeps growing over the tests. Taking its length after the game's set-up leaves
    // earlier sounds out of NewRecords.
    recordStart = Records().size();
    // A test may tear down and set up again within itself (tables of whole scenarios).
    screen = StageScreen{};
    traceLines.clear();
    saves = 0;
    flags.clear();
    stageNode = nullptr;
    driver = nullptr;
    stage = nullptr;
  }

  void TearDown() override {
    interp.reset();
    SceneManager::Shutdown();
    CameraBlur::ClearCache();
    BlurBackground::animateTime = 0;
    std::error_code ec;
    // The overload with an error code is used so that a folder that cannot be removed does not
    // throw out of the teardown.
    std::filesystem::remove_all(dir, ec);
  }

  // A picture in the content folder, listed as present content.
  void AddPicture(const std::string& file, int w, int h, Color c = Color::White()) {
    AddPictureBytes(file, EncodePng(w, h, Solid(w, h, c)));
  }
  // Takes the bytes as they are, so a test can supply a file of its own making. Call it after
  // SetUp, because SetUpGame loads the save record whose list is extended here.
  void AddPictureBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(dir + "/MainContent/" + file, std::ios::binary) << bytes;
    ResourceData r;
    r.name = file;
    r.type = "main";
    r.size = static_cast<int32_t>(bytes.size());
    r.version = 1;
    AppManager::saveData.downloadDatas.push_back(r);
  }
  // Takes the name without its ending, unlike AddPicture, and adds no entry to the download list.
  void AddSound(const std::string& stem, float seconds) {
    std::ofstream(dir + "/MainContent/" + stem + ".wav", std::ios::binary) << EncodeWav(seconds);
  }

  // Builds the stage scene and reads `script`, reading from line 0 unless told otherwise.
  void Start(const std::string& script, bool read = true) {
    SceneManager::RegisterScene("StageTestScene", [this](Scene& s) {
      Node* root = s.CreateRoot("StageTestRoot");
      root->AddComponent<Canvas>();
      std::unique_ptr<Node> stageLayout = Layout::Instantiate("Prefab/View/NovelStage");
      if (!stageLayout) return false;
      // The scene owns the node and both components; the fixture keeps plain pointers that are
      // good only as long as this scene lives.
      stageNode = root->AddChild(std::move(stageLayout));
      driver = root->AddComponent<StageDriver>();
      stage = root->AddComponent<ScenarioStage>();
      return true;
    });
    ASSERT_TRUE(SceneManager::LoadScene("StageTestScene"));
    Engine::Get().RunFrame();
    ASSERT_NE(stage, nullptr);
    // ReadScriptFile rewrites its argument in place, so it gets a copy of the const script.
    std::string text = script;
    // The context points at the fixture's own screen, flags and trace, which must therefore
    // outlive the interpreter. Saving only raises a counter, which the stage's context shares.
    interp = std::make_unique<ScenarioInterpreter>(ScenarioContext{
        .screen = &screen,
        .saveData = &AppManager::saveData,
        .dataSave = [this] { ++saves; },
        .flagDatas = &flags,
        .choicesDatas = nullptr,
        .isDataSave = isDataSave,
        .cachedPlayer = nullptr,
        .trace = &trace,
    });
    interp->ReadScriptFile(text);
    screen.stage = stage;
    driver->reader = interp.get();
    stage->Setup(ScenarioStage::Context{
        .reader = interp.get(),
        .saveData = &AppManager::saveData,
        .dataSave = [this] { ++saves; },
        .isDataSave = isDataSave,
        .trace = &trace,
        .backgroundRoot = stageNode->FindDeep("BackgroundRoot"),
        .charaRoot = stageNode->FindDeep("CharaRoot"),
        .cutinRoot = stageNode->FindDeep("CutinRoot"),
        .cutin00Root = stageNode->FindDeep("Cutin00Root"),
        .loadSprite = loader,
    });
    // With read set to false all is wired up but no line has been read, so a test can still change
    // the record or the flags first.
    if (read) {
      interp->ChangeNovelMode(-1);
      interp->ReadAction();
    }
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }
  // Rounds to the nearest frame: 0.5 gives 30 frames, while 0.005 gives none at all.
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Keys through the device's input path: a press and release a frame apart.
  static void Key(InputEvent::Type type, hl::Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    Engine::Get().InjectEvent(e);
  }
  static void Press(hl::Key key) {
    Key(InputEvent::Type::KeyDown, key);
    Frames(1);
    Key(InputEvent::Type::KeyUp, key);
    Frames(1);
  }
  // Runs frames until `cond` holds; answers the seconds it took (-1 when `limit` passed first).
  static float SecondsUntil(const std::function<bool()>& cond, float limit = 30) {
    // The condition is tested before a frame is run, so one that already holds answers 0. A limit
    // of 30 seconds allows 1800 frames before the last test.
    for (int f = 0; f <= static_cast<int>(limit * 60); ++f) {
      if (cond()) return f * kFrame;
      Engine::Get().RunFrame();
    }
    return -1;
  }
  // Does nothing while the scenario has input switched off, so a test cannot tap past a moment
  // when the player could not.
  void Tap() {
    if (screen.inputEnabled) interp->OnNextPageButtonClicked();
  }
  // Taps through pages until the message `text` is on screen; answers whether it came.
  bool ReadUntilPage(const std::string& text, float limit = 30) {
    return SecondsUntil([&] {
      // The wanted page is looked for before tapping, or the tap below would turn it away unseen.
      // It counts only once no text is left in showingText.
      if (interp->showingText.empty() && screen.labels[interp->novelMode] == text) return true;
      if (interp->isWaitClick) Tap();
      return false;
    }, limit) >= 0;
  }

  Node* Root(const char* name) const { return stageNode->FindDeep(name); }
  Node* Chara(const std::string& objectName) const { return stage->FindChara(objectName); }
  // Children already marked for destruction are skipped, although they are still in the list.
  std::vector<std::string> LiveNames(const char* rootName) const {
    std::vector<std::string> out;
    for (auto& c : Root(rootName)->Children())
      if (!c->IsDestroying()) out.push_back(c->name);
    return out;
  }
  CurrentScenarioData& Record() { return AppManager::saveData.currentScenarioData; }
  static const std::vector<AudioBackend::Record>& Records() { return AudioBackend::Current()->Records(); }
  // The recorder's log since the test began.
  std::vector<AudioBackend::Record> NewRecords(const std::string& event = "") const {
    std::vector<AudioBackend::Record> out;
    const auto& all = Records();
    for (size_t i = recordStart; i < all.size(); ++i)
      if (event.empty() || all[i].event == event) out.push_back(all[i]);
    return out;
  }
  // Trace lines of one event kind.
  std::vector<std::string> Events(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& l : traceLines)
      if (l.find("\"event\":\"" + kind + "\"") != std::string::npos) out.push_back(l);
    return out;
  }

  std::string dir;
  size_t recordStart = 0;
  // Set it before Start, which hands it to both the interpreter and the stage.
  bool isDataSave = true;
  int saves = 0;
  std::vector<ScenarioFlagData> flags;
  std::vector<std::string> traceLines;
  ScenarioTrace trace{[this](const std::string& line) { traceLines.push_back(line); }};
  ScenarioStage::SpriteLoader loader;  // set before Start to replace the application's loader
  StageScreen screen;
  // Declared after the screen, the flags and the trace it points to, so that it is destroyed
  // before them.
  std::unique_ptr<ScenarioInterpreter> interp;
  Node* stageNode = nullptr;
  StageDriver* driver = nullptr;
  ScenarioStage* stage = nullptr;
};

}  // namespace hl::test
