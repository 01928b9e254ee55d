#pragma once
// One album tile: a picture or a scenario (its thumbnail; the detail opens the gallery or the
// replay), or a music track (title, play and stop, a seek slider). A locked tile shows its lock,
// which offers the early unlock or explains the conditions.
#include <cstdint>
#include <memory>

#include "album/AlbumsData.h"
#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace hl {

class AudioSource;
class Button;
class Image;
class Node;
class Slider;
class Text;
struct ScriptData;

class AlbumItem : public Behaviour {
 public:
  AlbumItemData itemData;
  int32_t mediaType = -1;
  bool isPlaying = false;
  AudioSource* player = nullptr;  // the music player on this tile, while it has one
  std::shared_ptr<AudioClip> clip;

  Image* backgroundImage = nullptr;
  Node* namePlate = nullptr;  // the name of a picture or a story under its thumbnail
  Text* nameLabel = nullptr;
  Node* musicPanel = nullptr;
  Text* musicTitle = nullptr;
  Slider* seekSlider = nullptr;
  Button* playButton = nullptr;
  Node* lockButton = nullptr;
  Node* lockChain = nullptr;

  void Init(const AlbumItemData& data, int32_t type);
  void OnDetailButtonClicked();
  void GetScenarioScript();
  void DidGetScriptData(const ScriptData& data);
  void OnUnLockButtonClicked();
  void DidBuyEarlyUnlock();
  void OnPlayButtonClicked();
  void DidLoadAudio(std::shared_ptr<AudioClip> loaded);
  void OnPointerDownSlider();
  void OnValueChangeSlider(float value);
  void OnPointerUpSlider();

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AlbumItem"; }

 private:
  void Stop();
  void ShowPlayPicture(bool playing);
  bool settingSlider_ = false;
  bool sliderHeld_ = false;
};

}  // namespace hl
