#pragma once
// The scenario's stage: one background, characters on numbered layers, two layers of cut-ins, the
// music, sound effects and voices, and the shake and black effects, driven by the script lines the
// interpreter forwards. It keeps the save record's stage lines so a resumed scenario rebuilds it.
//
// Timing contract with the read loop: a step whose length is known only later sets the reader's
// `effectWait` to the 1000 placeholder and answers true; its routine later sets `effectWait` to its
// effect time, or to 0, and the reader goes on when that time has run out.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/render/Texture.h"
#include "scenario/ScriptReader.h"

namespace hl {

class ScenarioInterpreter;
class ScenarioTrace;
struct SaveData;

class ScenarioStage : public Behaviour {
 public:
  // The factor by which character and part pictures are drawn larger than their pixel size.
  static constexpr float charaScale = 2.2727273f;
  static constexpr float kPlaceholderWait = 1000;

  using SpriteCallback = std::function<void(std::shared_ptr<Sprite>)>;
  using SpriteLoader = std::function<void(const std::string& file, SpriteCallback done)>;

  struct Context {
    ScenarioInterpreter* reader = nullptr;  // effectWait, autoFreeze, autoSpeed, jumpScenario, currentVoice
    SaveData* saveData = nullptr;           // `currentScenarioData`
    std::function<void()> dataSave;
    bool isDataSave = true;
    ScenarioTrace* trace = nullptr;
    Node* backgroundRoot = nullptr;
    Node* charaRoot = nullptr;
    Node* cutinRoot = nullptr;
    Node* cutin00Root = nullptr;
    std::string ownerKey = "ScenarioStage";  // the sprite cache's owner of the stage's pictures
    SpriteLoader loadSprite;                 // default: the application's sprite cache
  };

  void Setup(Context context);
  const Context& GetContext() const { return context_; }
  const char* TypeName() const override { return "ScenarioStage"; }
  void OnDestroy() override;

  // Runs one forwarded line: `word` is the command word or "$" for a background line. Answers true
  // when reading must stop at the next line.
  bool Command(const std::string& word, const ScriptRow& row, const std::string& line);

  // --- characters ---
  bool CharacterComamnd(const ScriptRow& row, const std::string& line);
  bool CreateChara(const ScriptRow& row);
  Routine DoCreateChara(ScriptRow row);
  bool RemoveCharacter(const ScriptRow& row);
  bool RemoveImageCommand(const ScriptRow& row);

  // --- backgrounds and cut-ins ---
  bool BackgroundCommand(const ScriptRow& row);
  Routine DoBackgroundCommand(ScriptRow row);
  // `readAtOnce`: the line was read while skipping or jumping, so it plays no fade, zoom or blur over
  // time, whatever the mode is when its picture arrives.
  Routine DoBackgroundCommand(ScriptRow row, bool readAtOnce);
  void CutinCommand(const ScriptRow& row);
  void Cutin00Command(const ScriptRow& row);

  // --- sound and effects ---
  void BgmCommand(const ScriptRow& row);
  void SeCommand(const ScriptRow& row);
  void VoiceCommand(const ScriptRow& row);
  bool EffectCommand(const ScriptRow& row);

  // The character object named LAYER:BASE, or null.
  Node* FindChara(const std::string& objectName) const;
  // How many DoCreateChara and DoBackgroundCommand routines are still at work.
  int BusyRoutines() const { return busy_; }
  // Pictures asked of the cache whose answer has not come yet (it comes on a later frame).
  bool PicturesInFlight() const {
    for (const auto& [file, waiting] : loaded_)
      if (waiting > 0) return true;
    return false;
  }

 private:
  bool Jumping() const;
  bool Skipping() const;
  bool Saving() const { return context_.isDataSave && context_.saveData; }
  void Save();
  void SetEffectWait(float seconds);
  void RequestPicture(const std::string& file, SpriteCallback done);
  // Lets go of the pictures this stage loaded that no image of it shows any more and none is waiting
  // for, so a long chapter holds the pictures on screen, not every one it ever showed.
  void ReleaseUnshownPictures();
  void CutinOn(Node* root, int layer, const ScriptRow& row);
  void TraceChara(Node* chara);
  void TraceRemove(const std::string& objectName);
  void Emit(const OrderedJson& event);

  Context context_;
  int busy_ = 0;
  std::map<std::string, int> loaded_;  // pictures loaded through the cache: file, requests in flight
};

}  // namespace hl
