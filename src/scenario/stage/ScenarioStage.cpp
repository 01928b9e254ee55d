/*
 * Turns script lines into scene nodes, sounds and save entries. Command picks the handler;
 * characters and backgrounds go on in routines that wait for their pictures, while cut-ins and
 * sounds are dealt with without holding the reader. Pictures come through RequestPicture, whose
 * answers may arrive after a routine has given up or a node has gone, so state is shared by
 * pointer and nodes are checked again after each wait. The routines report back through the
 * reader's effectWait, and busy_ counts those still running.
 */
#include "scenario/stage/ScenarioStage.h"

#include <algorithm>
#include <cmath>

#include "core/AppManager.h"
#include "core/SaveData.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "scenario/Const.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScenarioTrace.h"
#include "scenario/stage/BlackEffect.h"
#include "scenario/stage/CameraBlur.h"
#include "scenario/stage/ImageEffects.h"
#include "scenario/stage/QuakeEffect.h"
#include "scenario/stage/SortingOrder.h"
#include "scenario/stage/StageRules.h"
#include "ui/BlurBackground.h"
#include "ui/SoundManager.h"

namespace hl {

HL_REGISTER_COMPONENT(ScenarioStage);

namespace {

namespace N = Const::Novel;
using stage::Field;

constexpr const char* kCharaLayout = "Prefab/View/NovelCharaImage";
constexpr const char* kPartLayout = "Prefab/View/NovelCharaPart";
constexpr const char* kBackgroundLayout = "Prefab/View/NovelBGImage";
constexpr const char* kCutinLayout = "Prefab/View/NovelCutinImage";
constexpr const char* kBlackLayout = "Prefab/View/NovelEffectBlack";
constexpr const char* kOldBackground = "OldBackground";

// Seconds as the trace prints them: to the millisecond, so 0.3 reads 0.3.
double TraceSeconds(float seconds) { return std::round(static_cast<double>(seconds) * 1000.0) / 1000.0; }

// Nodes already being destroyed are passed over, so a name counts as free as soon as its holder is
// on the way out.
Node* DirectChild(Node* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (auto& c : parent->Children())
    if (!c->IsDestroying() && c->name == name) return c.get();
  return nullptr;
}

// Returns a copy of the list, so callers can destroy or add children, or wait a frame, while they
// go through it.
std::vector<Ref<Node>> LiveChildren(Node* parent) {
  std::vector<Ref<Node>> out;
  if (!parent) return out;
  for (auto& c : parent->Children())
    if (!c->IsDestroying()) out.emplace_back(c.get());
  return out;
}

// Shared between a waiting routine and its picture callback, so a late answer still has somewhere
// to write after the routine has ended. `done` is separate from `sprite` because a failed load
// also answers, with a null sprite, and must end the wait.
struct PendingPicture {
  bool done = false;
  std::shared_ptr<Sprite> sprite;
};

float FrameSeconds() { return Engine::Get().DeltaTime(); }

}  // namespace

void ScenarioStage::Setup(Context context) { context_ = std::move(context); }

void ScenarioStage::OnDestroy() {
  // Pictures loaded under a key of their own are the stage's to release; a screen that lends its key
  // releases them itself.
  if (context_.ownerKey == TypeName())
    if (auto* app = AppManager::InstanceIfExists()) app->DestroySprite(context_.ownerKey);
}

bool ScenarioStage::Jumping() const { return context_.reader && context_.reader->jumpScenario; }
bool ScenarioStage::Skipping() const { return context_.reader && context_.reader->autoSpeed > 1; }

void ScenarioStage::Save() {
  if (Saving() && context_.dataSave) context_.dataSave();
}

void ScenarioStage::SetEffectWait(float seconds) {
  if (context_.reader) context_.reader->effectWait = seconds;
}

void ScenarioStage::Emit(const OrderedJson& event) {
  if (context_.trace) context_.trace->Emit(event);
}

// The callback is wrapped so that it does nothing once the stage is gone, and a null sprite is
// traced as missing before it is passed on. A loader given in the context takes the request
// without any counting in loaded_. Without an application the answer is null and comes before this
// call returns, so callers must have their shared state ready first.
void ScenarioStage::RequestPicture(const std::string& file, SpriteCallback done) {
  std::weak_ptr<char> life = LifeToken();
  SpriteCallback guarded = [this, life, file, done = std::move(done)](std::shared_ptr<Sprite> sprite) {
    if (life.expired()) return;  // the stage went before the picture came
    if (!sprite) Emit(OrderedJson{{"event", "missing"}, {"file", file}});
    done(std::move(sprite));
  };
  if (context_.loadSprite) {
    context_.loadSprite(file, std::move(guarded));
    return;
  }
  AppManager* app = AppManager::Instance();
  if (!app) {
    guarded(nullptr);
    return;
  }
  ReleaseUnshownPictures();
  // Counted before the load begins, so the answer finds an entry to lower and the file is not
  // released while it is still on its way.
  ++loaded_[file];
  SpriteCallback counted = [this, life = LifeToken(), file, guarded = std::move(guarded)](std::shared_ptr<Sprite> s) {
    // loaded_ is a member, so it may be touched only while the stage lives; the wrapped callback
    // makes the same check for itself.
    if (!life.expired())
      if (auto it = loaded_.find(file); it != loaded_.end() && it->second > 0) --it->second;
    guarded(std::move(s));
  };
  app->LoadSprite(context_.ownerKey, std::move(counted), file);
}

// Collects the sprites held by live images under the four roots, then compares them by address
// with the cached sprite of each file in loaded_. A file that matches none and has no request in
// flight is released under the stage's owner key and forgotten, including one the cache does not
// hold.
void ScenarioStage::ReleaseUnshownPictures() {
  AppManager* app = AppManager::InstanceIfExists();
  if (!app || loaded_.empty()) return;
  std::vector<const Sprite*> shown;
  for (Node* root : {context_.backgroundRoot, context_.charaRoot, context_.cutinRoot, context_.cutin00Root}) {
    if (!root) continue;
    std::vector<Image*> images;
    root->GetComponentsInChildren<Image>(images, true);
    for (Image* image : images)
      if (image->sprite && !image->GetNode()->IsDestroying()) shown.push_back(image->sprite.get());
  }
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    const CachedData* cached = app->cachedDatas.Find(it->first);
    // A picture still in flight is on no image yet, so the request count alone keeps it.
    const bool used = it->second > 0 || (cached && std::find(shown.begin(), shown.end(), cached->sprite.get()) != shown.end());
    if (used) {
      ++it;
      continue;
    }
    app->cachedDatas.Release(it->first, context_.ownerKey);
    it = loaded_.erase(it);
  }
}

// Only character, removal, background and effect lines can answer true and hold the reader. Cut-in
// and sound lines, like unknown words, let reading go straight on.
bool ScenarioStage::Command(const std::string& word, const ScriptRow& row, const std::string& line) {
  if (word == N::CharaCommand) return CharacterComamnd(row, line);
  if (word == N::RemoveImageCommand) return RemoveImageCommand(row);
  if (word == N::BackGroundCommand) return BackgroundCommand(row);
  if (word == N::EffectCommand) return EffectCommand(row);
  if (word == N::CutInCommand) CutinCommand(row);
  else if (word == N::CutIn00Command) Cutin00Command(row);
  else if (word == N::BgmCommand) BgmCommand(row);
  else if (word == N::SeCommand) SeCommand(row);
  else if (word == N::VoiceCommand) VoiceCommand(row);
  return false;
}

Node* ScenarioStage::FindChara(const std::string& objectName) const {
  return DirectChild(context_.charaRoot, objectName);
}

// ---------------------------------------------------------------------------------------------
// Characters

bool ScenarioStage::CharacterComamnd(const ScriptRow& row, const std::string& line) {
  if (Jumping() || row.size() < 2) return false;
  if (row[1] == N::DeleteWord) return RemoveCharacter(row);
  // The save record is brought up to date before anything is built, so it does not depend on
  // whether the picture arrives.
  if (Saving()) {
    stage::KeepLatestPerLayer(context_.saveData->currentScenarioData.charaCommands, stage::CharaLayer(row), line);
    Save();
  }
  return CreateChara(row);
}

bool ScenarioStage::CreateChara(const ScriptRow& row) {
  if (row.size() < 2 || !context_.reader) return false;
  ScenarioInterpreter& reader = *context_.reader;
  // The placeholder must be set before the routine starts, because the routine replaces it with
  // the real time. While jumping it is not set, and the answer follows whatever effectWait already
  // holds.
  if (!reader.jumpScenario) {
    reader.autoFreeze = true;
    reader.effectWait = kPlaceholderWait;
  }
  StartRoutine(DoCreateChara(row));
  return reader.effectWait > 0;
}

// Builds or updates one character in steps: clear the layer, find or create the node, request the
// base and the missing parts, wait for them, then size, sort and fade in. The row is taken by
// value because the routine runs on after the caller's row may be gone. In row[1] the first name
// is the base and the rest are parts, so "a:b:c" is base a with parts b and c. Each way out lowers
// busy_ and replaces the placeholder wait, or the reader would stay held.
Routine ScenarioStage::DoCreateChara(ScriptRow row) {
  ++busy_;
  const ScriptRow names = SplitFields(row[1], ':');
  const int layer = stage::CharaLayer(row);
  const std::string objectName = stage::CharaObjectName(layer, names[0]);
  const std::string layerText = std::to_string(layer);
  Node* root = context_.charaRoot;

  // The character of this name is reused; any other character on the layer gives way.
  Ref<Node> chara;
  for (Ref<Node>& ref : LiveChildren(root)) {
    Node* n = ref.get();
    // Names have the form LAYER:BASE, and the whole text before the colon is compared. On layer 1,
    // "1:b" gives way to "1:a", while "12:b" stays.
    if (n->name == objectName) {
      if (!chara) chara = n;
    } else if (BeforeFirst(n->name, ':') == layerText) {
      TraceRemove(n->name);
      n->Destroy();
    }
  }
  co_await NextFrame();

  const bool isNew = !chara;
  if (!isNew) {
    co_await NextFrame();
  } else if (root) {
    if (std::unique_ptr<Node> made = Layout::Instantiate(kCharaLayout)) {
      Node* n = root->AddChild(std::move(made));
      n->name = objectName;
      // Hidden until its base picture is in, so no empty image shows while it loads.
      n->SetActive(false);
      chara = n;
    }
  }
  if (!chara) {  // no stage or no layout: nothing to build, reading goes on
    SetEffectWait(0);
    --busy_;
    co_return;
  }

  Image* image = chara->GetComponent<Image>();
  // A character whose picture never came (it stayed hidden) asks for it again when it is named again.
  const bool needBase = image && (isNew || !image->sprite);
  auto base = std::make_shared<PendingPicture>();
  if (needBase)
    RequestPicture(names[0] + ".png", [base](std::shared_ptr<Sprite> s) {
      base->done = true;
      base->sprite = std::move(s);
    });

  auto partsLeft = std::make_shared<int>(0);
  for (size_t i = 1; i < names.size(); ++i) {
    const std::string part = names[i];
    // Parts already on the character are kept as they are, so a line that changes one part loads
    // just that one.
    if (part.empty() || DirectChild(chara.get(), part)) continue;
    ++*partsLeft;
    Ref<Node> owner = chara;
    RequestPicture(part + ".png", [owner, part, partsLeft](std::shared_ptr<Sprite> sprite) {
      // Lowered ahead of the checks below, so a missing picture or a vanished character does not
      // hold the routine until the deadline.
      --*partsLeft;
      Node* c = owner.get();
      // The part is looked for again because two lines may both have requested it before either
      // picture came.
      if (!c || c->IsDestroying() || !sprite || DirectChild(c, part)) return;
      std::unique_ptr<Node> made = Layout::Instantiate(kPartLayout);
      if (!made) return;
      Node* p = c->AddChild(std::move(made));
      p->name = part;
      if (auto* img = p->GetComponent<Image>()) img->SetSprite(sprite);
      p->SetSize({sprite->rect.w * charaScale, sprite->rect.h * charaScale});
    });
  }

  // One deadline for every picture of the line, so reading is never held longer than it.
  float waited = 0;
  // A part that misses the deadline is still added by its own callback. A late base picture is
  // not, since the routine itself applies it.
  while (*partsLeft > 0 && waited < stage::kPictureWaitSeconds) {
    co_await NextFrame();
    waited += FrameSeconds();
  }
  // Parts the line no longer names go only after the wait, so the old ones stay visible while
  // their replacements load.
  if (!isNew && chara) {
    for (Ref<Node>& ref : LiveChildren(chara.get()))
      if (std::find(names.begin(), names.end(), ref->name) == names.end()) ref->Destroy();
  }
  if (needBase) {
    while (!base->done && waited < stage::kPictureWaitSeconds) {
      co_await NextFrame();
      waited += FrameSeconds();
    }
    // `image` was fetched before the waits, so it is used only after the character is found to be
    // still there.
    if (Node* c = chara.get(); c && base->sprite && image) {
      image->SetSprite(base->sprite);
      const Rect& r = base->sprite->rect;
      // The position is worked out from the unscaled picture width; when there is none, the
      // character stays where it was.
      if (auto pos = stage::CharaPosition(row, r.w)) c->anchoredPosition = *pos;
      c->SetSize({r.w * charaScale, r.h * charaScale});
      c->SetActive(true);
    }
  }

  // Another line may have removed the character during the waits; the reader still has to be let
  // go.
  Node* c = chara.get();
  if (!c || c->IsDestroying()) {
    SetEffectWait(0);
    --busy_;
    co_return;
  }
  auto* order = c->GetComponent<SortingOrder>();
  if (!order) order = c->AddComponent<SortingOrder>();
  order->order = layer;
  SortingOrder::SortChildren(root);

  float t = 0;
  // The mode is read now, not when the line was read, so a skip begun while the pictures loaded
  // also drops the fade.
  if (!Skipping() && row.size() >= 5 && !Jumping()) {
    t = MillisecondsToSeconds(row[4]);
    if (auto* fx = c->GetComponent<ImageEffects>()) {
      fx->FadeIn(t);
      if (row.size() >= 7)
        if (auto offset = stage::ParseOffset(row[5])) {
          Vec2 p = c->anchoredPosition;
          // The offset is where the character comes from: standing at (100, 0) with an offset of
          // (-50, 0), it enters from (50, 0) and ends at (100, 0).
          fx->MoveFrom(t, p.x + offset->x, p.y + offset->y, ParseIntOr0(row[6]));
        }
    }
  }
  SetEffectWait(t > 0 ? t : 0);
  if (c->ActiveSelf()) TraceChara(c);
  --busy_;
}

// Here row[2] is the base and row[3] the layer, the reverse of their order in the object name:
// "anna" and "3" look for "3:anna". The saved line is dropped before the fade begins, so a save
// made during the fade no longer lists the character.
bool ScenarioStage::RemoveCharacter(const ScriptRow& row) {
  if (row.size() < 4) return false;  // the base and the layer are required
  const std::string objectName = row[3] + ":" + row[2];
  Node* c = FindChara(objectName);
  if (!c) return false;
  if (Saving()) {
    stage::RemoveSavedBase(context_.saveData->currentScenarioData.charaCommands, row[2]);
    Save();
  }
  TraceRemove(objectName);
  auto* fx = c->GetComponent<ImageEffects>();
  if (Skipping() || row.size() < 5 || !fx) {
    c->Destroy();
    return false;
  }
  const float t = MillisecondsToSeconds(row[4]);
  if (row.size() >= 7)
    if (auto offset = stage::ParseOffset(row[5])) {
      Vec2 p = c->anchoredPosition;
      // The move has to start before FadeOut, which destroys the node at once when the time is
      // zero.
      fx->MoveTo(t, p.x + offset->x, p.y + offset->y, ParseIntOr0(row[6]));
    }
  fx->FadeOut(t);
  if (t > 0) {
    SetEffectWait(t);
    return true;
  }
  return false;
}

// Clears every character at once. While skipping or jumping the time stays 0, so they are
// destroyed without a fade, and the saved lines are cleared all the same. With a time above 0 the
// reader waits for it even when the stage holds no character.
bool ScenarioStage::RemoveImageCommand(const ScriptRow& row) {
  float t = 0;
  std::optional<Vec2> offset;
  int ease = 0;
  if (!Skipping() && row.size() >= 2 && !Jumping()) {
    t = MillisecondsToSeconds(row[1]);
    if (row.size() >= 4) {
      offset = stage::ParseOffset(row[2]);
      ease = ParseIntOr0(row[3]);
    }
  }
  for (Ref<Node>& ref : LiveChildren(context_.charaRoot)) {
    Node* c = ref.get();
    auto* fx = c->GetComponent<ImageEffects>();
    // One already on its way out was reported when its removal began.
    if (!fx || !fx->IsFadingOut()) TraceRemove(c->name);
    if (Skipping() || t <= 0 || !fx) {
      c->Destroy();
      continue;
    }
    fx->FadeOut(t);
    if (offset && !(*offset == Vec2{0, 0})) {
      Vec2 p = c->anchoredPosition;
      fx->MoveTo(t, p.x + offset->x, p.y + offset->y, ease);
    }
  }
  if (Saving()) {
    context_.saveData->currentScenarioData.charaCommands.clear();
    Save();
  }
  if (t > 0) {
    SetEffectWait(t);
    return true;
  }
  return false;
}

void ScenarioStage::TraceChara(Node* chara) {
  if (!context_.trace) return;
  OrderedJson parts = OrderedJson::array();
  for (auto& p : chara->Children())
    if (!p->IsDestroying()) parts.push_back(p->name);
  Emit(OrderedJson{{"event", "chara"}, {"object", chara->name}, {"parts", parts}});
}

void ScenarioStage::TraceRemove(const std::string& objectName) {
  Emit(OrderedJson{{"event", "chara_remove"}, {"object", objectName}});
}

// ---------------------------------------------------------------------------------------------
// Backgrounds

bool ScenarioStage::BackgroundCommand(const ScriptRow& row) {
  if (row.empty() || !context_.reader) return false;
  ScenarioInterpreter& reader = *context_.reader;
  // The mode is fixed here and handed to the routine. At once, the placeholder is left out, so a
  // background line does not itself hold the reader.
  const bool atOnce = Skipping() || Jumping();
  if (!atOnce) reader.effectWait = kPlaceholderWait;
  StartRoutine(DoBackgroundCommand(row, atOnce));
  return reader.effectWait > 0;
}

Routine ScenarioStage::DoBackgroundCommand(ScriptRow row) { return DoBackgroundCommand(std::move(row), Skipping() || Jumping()); }

// Finds the named background or builds it, waits for a new picture up to the deadline, starts the
// line's effects together, then retires the old background. A background already on stage under
// that name is reused without loading, and just its effects are applied.
Routine ScenarioStage::DoBackgroundCommand(ScriptRow row, bool readAtOnce) {
  ++busy_;
  // Read while skipping or jumping, the line stays at once even when skip has stopped by the time
  // the picture is in (a choice right after it): a fade played then would hold the choice's input.
  const bool atOnce = readAtOnce;
  // The name follows the command word directly: "$sky" gives "sky", loaded as "sky.jpg".
  const std::string name = row[0].substr(N::BackGroundCommand.size());
  Node* root = context_.backgroundRoot;

  Ref<Node> background, old;
  for (Ref<Node>& ref : LiveChildren(root)) {
    Node* n = ref.get();
    // The wait further down can let nodes of the copied list go, so each one is checked again.
    if (!n || n->IsDestroying()) continue;
    if (n->name == name) {
      background = n;
      co_await NextFrame();
      continue;
    }
    // A node already renamed belongs to the earlier line that replaced it, and that line sees to
    // its removal.
    if (n->name != kOldBackground) old = n;
  }

  if (!background && root) {
    // Renamed so that a later line with the same name builds a fresh background instead of picking
    // up the outgoing one.
    if (Node* o = old.get()) o->name = kOldBackground;
    if (std::unique_ptr<Node> made = Layout::Instantiate(kBackgroundLayout)) {
      Node* n = root->AddChild(std::move(made));
      n->name = name;
      n->SetActive(false);
      background = n;
      auto picture = std::make_shared<PendingPicture>();
      RequestPicture(name + ".jpg", [picture](std::shared_ptr<Sprite> s) {
        picture->done = true;
        picture->sprite = std::move(s);
      });
      float waited = 0;
      while (!picture->done && waited < stage::kPictureWaitSeconds) {
        co_await NextFrame();
        waited += FrameSeconds();
      }
      // Unlike a character, the background is shown after the deadline even when no picture came.
      if (Node* b = background.get()) {
        if (auto* blur = b->GetComponent<BlurBackground>()) blur->SetImage(picture->sprite, false);
        b->SetActive(true);
      }
    }
  }
  if (background) Emit(OrderedJson{{"event", "bg"}, {"name", name}});

  // Read at once, the line only asks for one more read step when the mode that read it still runs:
  // once skip has stopped at a choice or a page, that step would read on past it without a tap.
  const bool stepAfter = !atOnce || Skipping() || Jumping();
  if (Skipping() && Jumping()) {
    if (Node* o = old.get()) o->Destroy();
    --busy_;
    co_return;
  }
  ImageEffects* fx = background ? background->GetComponent<ImageEffects>() : nullptr;
  // A line without effects is a hard cut: the blur is cleared and the old background goes at once.
  if (row.size() < 2) {
    if (CameraBlur* camera = CameraBlur::Main()) camera->BlurTo(0, 0);
    if (Node* o = old.get()) o->Destroy();
    if (stepAfter) SetEffectWait(0);
    --busy_;
    co_return;
  }

  // Skipping, like jumping, plays no fade, zoom or blur over time: pages flash by without waiting.
  const std::vector<stage::BackgroundEffect> effects = stage::BackgroundEffects(row);
  // A fade also clears the camera blur, unless the line sets a blur itself; looking ahead keeps
  // the two from competing, whatever their order on the line.
  const bool anyBlur = std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e.word == "blur"; });
  BlurBackground* picture = background ? background->GetComponent<BlurBackground>() : nullptr;
  // The effects run side by side, so the reader waits for the longest, not the sum: a fade of 500
  // ms and a zoom of 2000 ms hold it for 2 seconds.
  float longest = 0;
  for (const stage::BackgroundEffect& e : effects) {
    float t = 0;
    if (e.word == "fadein" || e.word == "fadeout") {
      t = atOnce ? 0 : MillisecondsToSeconds(e.row1);
      if (picture) {
        if (e.word == "fadein") picture->FadeIn(t);
        else picture->FadeOut(t);
      }
      if (!anyBlur && fx) fx->ImageBlur(0, t);
    } else if (e.word == "zoom") {
      // The scale is written in percent, so 150 becomes 1.5. A return to exactly 1 is applied at
      // once, even when the line gives a time.
      const float scale = static_cast<float>(TryParseNumber(e.row1).value_or(0) / 100.0);
      if (scale != 1 && e.hasRow2 && !atOnce) t = MillisecondsToSeconds(e.row2);
      if (fx) fx->ImageZoom(scale, t);
    } else if (e.word == "blur") {
      const int level = std::clamp(ParseIntOr0(e.row1), 0, CameraBlur::kMaxLevel);
      if (e.hasRow2 && !atOnce) t = MillisecondsToSeconds(e.row2);
      if (fx) fx->ImageBlur(static_cast<float>(level), t);
    } else if (e.word == "grayscale") {
      if (picture && picture->normalImage) picture->normalImage->greyscale = ParseIntOr0(e.row1) > 0;
    }
    longest = std::max(longest, t);
  }

  if (Node* o = old.get()) {
    // The queue time already holds the fades just started.
    const float after = longest + BlurBackground::animateTime;
    if (after <= 0) {
      o->Destroy();
    } else {
      // The old background stays behind the new one for animateTime longer than the reader waits.
      // The Ref covers the case that it has gone by then.
      Ref<Node> doomed(o);
      Tweens::Delay(o, after, [doomed] {
        if (Node* n = doomed.get()) n->Destroy();
      });
    }
  }
  if (stepAfter) SetEffectWait(longest > 0 ? longest : 0);
  --busy_;
}

// ---------------------------------------------------------------------------------------------
// Cut-ins

void ScenarioStage::CutinCommand(const ScriptRow& row) { CutinOn(context_.cutinRoot, 0, row); }

void ScenarioStage::Cutin00Command(const ScriptRow& row) { CutinOn(context_.cutin00Root, 1, row); }

// Serves both cut-in layers; the number picks the saved list and goes into the trace. A new cut-in
// is added beside those already shown, while the saved list is replaced by the latest row.
void ScenarioStage::CutinOn(Node* root, int layer, const ScriptRow& row) {
  if (row.size() < 2) return;
  std::vector<std::string>* saved = nullptr;
  if (Saving()) {
    CurrentScenarioData& record = context_.saveData->currentScenarioData;
    saved = layer == 0 ? &record.cutinCommands : &record.cutin00Commands;
  }
  // Handled before the jump test, so a jump still clears cut-ins although it shows no new ones.
  if (row[1] == N::DeleteWord) {
    for (Ref<Node>& ref : LiveChildren(root)) ref->Destroy();
    if (saved) {
      saved->clear();
      Save();
    }
    Emit(OrderedJson{{"event", "cutin_clear"}, {"layer", layer}});
    return;
  }
  if (Jumping() || !root) return;
  Emit(OrderedJson{{"event", "cutin"}, {"layer", layer}, {"picture", row[1]}});
  std::unique_ptr<Node> made = Layout::Instantiate(kCutinLayout);
  if (made) {
    Node* n = root->AddChild(std::move(made));
    Image* image = n->GetComponent<Image>();
    // Transparent until the picture arrives; the callback then sets opaque white, which shows the
    // picture in its own colours.
    if (image) image->color.a = 0;
    Ref<Node> owner(n);
    const std::string picture = row[1];
    RequestPicture(picture, [owner](std::shared_ptr<Sprite> sprite) {
      Node* cut = owner.get();
      if (!cut || cut->IsDestroying() || !sprite) return;
      if (auto* img = cut->GetComponent<Image>()) {
        img->SetSprite(std::move(sprite));
        img->color = Color::White();
        // At its pixel size on the screen: a full-screen still covers the stage, an inset stays small.
        img->SetNativeSize();
      }
    });
  }
  if (saved) {
    *saved = row;
    Save();
  }
}

// ---------------------------------------------------------------------------------------------
// Sound and effects

void ScenarioStage::BgmCommand(const ScriptRow& row) {
  if (row.size() < 2) return;
  SoundManager* sound = SoundManager::Instance();
  if (row[1] == N::PlayCommand) {
    if (row.size() < 3) return;
    const std::string file = row[2] + ".ogg";
    if (sound) sound->PlayBGM(file);
    if (Saving()) {
      context_.saveData->currentScenarioData.bgmName = file;
      Save();
    }
    Emit(OrderedJson{{"event", "bgm"}, {"file", file}});
    return;
  }
  const float fade = row.size() >= 3 ? MillisecondsToSeconds(row[2]) : 0;
  if (sound) sound->StopBGM(fade);
  if (Saving()) {
    context_.saveData->currentScenarioData.bgmName.clear();
    Save();
  }
  Emit(OrderedJson{{"event", "bgm_stop"}, {"fade", TraceSeconds(fade)}});
}

void ScenarioStage::SeCommand(const ScriptRow& row) {
  if (Jumping() || row.size() < 3) return;
  const bool play = row[1] == N::PlayCommand, wait = row[1] == N::WaitCommand;
  if (!play && !wait) return;
  const std::string file = std::string(BeforeFirst(row[2], ':')) + ".ogg";
  const float delay = wait && row.size() >= 4 ? MillisecondsToSeconds(row[3]) : 0;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(file, delay);
  Emit(OrderedJson{{"event", "se"}, {"file", file}, {"delay", TraceSeconds(delay)}});
}

void ScenarioStage::VoiceCommand(const ScriptRow& row) {
  if (Jumping() || row.size() < 3 || row[1] != N::PlayCommand) return;
  const std::string file = std::string(BeforeFirst(row[2], ':')) + ".ogg";
  // Recorded on the reader whether or not there is a sound manager to play it.
  if (context_.reader) context_.reader->currentVoice = file;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayVoice(file);
  Emit(OrderedJson{{"event", "voice"}, {"file", file}});
}

// Effects are momentary, so they are neither saved nor played while skipping or jumping. A quake
// runs beside the reading, while black holds the reader for its duration.
bool ScenarioStage::EffectCommand(const ScriptRow& row) {
  if (Jumping() || Skipping() || row.size() < 2) return false;
  if (row[1] == N::QuakeCommand) {
    const auto level = Field(row, 2) == N::LargeWord ? QuakeEffect::LEVEL::large : QuakeEffect::LEVEL::small;
    for (Node* root : {context_.backgroundRoot, context_.charaRoot})
      for (Ref<Node>& ref : LiveChildren(root)) QuakeEffect::Shake(ref.get(), level);
    Emit(OrderedJson{{"event", "quake"}, {"level", level == QuakeEffect::LEVEL::large ? "large" : "small"}});
    return false;
  }
  if (row[1] == N::BlackCommand) {
    const float t = row.size() >= 3 ? MillisecondsToSeconds(row[2]) : 0;
    if (t <= 0 || !context_.cutinRoot) return false;
    std::unique_ptr<Node> made = Layout::Instantiate(kBlackLayout);
    if (!made) return false;
    // Placed among the cut-ins of layer 0, so a delete line for that layer removes it too.
    Node* n = context_.cutinRoot->AddChild(std::move(made));
    if (auto* black = n->GetComponent<BlackEffect>()) black->Play(t);
    else n->Destroy();
    SetEffectWait(t);
    Emit(OrderedJson{{"event", "black"}, {"seconds", TraceSeconds(t)}});
    return true;
  }
  return false;
}

}  // namespace hl
