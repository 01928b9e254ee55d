#pragma once
// The album ("AlbumScene"): the characters with their completion gauges, then one character's
// album with a tab per kind (scenarios, stills, illustrations, music) and a grid of tiles.
#include <cstdint>
#include <string>
#include <vector>

#include "album/AlbumsData.h"
#include "engine/Component.h"

namespace hl {

class Node;
class Slider;
class Text;
class ToggleGroup;

class AlbumViewController : public Behaviour {
 public:
  std::vector<AlbumData> albumsData;
  int32_t nowAlbumIndex = 0;
  int32_t nowTabIndex = 0;
  std::vector<std::string> helpImages{"help_album_01.jpg"};

  Node* canvasRoot = nullptr;  // the screen's contents, hidden during a replay
  Text* titleText = nullptr;
  std::vector<Text*> tabTexts;
  Node* characterPanel = nullptr;
  Node* albumPanel = nullptr;
  Node* tabStrip = nullptr;
  Node* contentArea = nullptr;
  Text* rateCaption = nullptr;
  Text* rateValue = nullptr;
  Slider* rateSlider = nullptr;

  static AlbumViewController* Current();
  // Items per row: 2 for music, 4 for everything else.
  static int RowSize(int32_t type);
  // "85%": the rate as a whole percent.
  static std::string RateText(float rate);

  void GetAlbumData();
  void DidGetAlbumData(const AlbumsData& data);
  void OpenAlbum(int32_t index);
  void OnCharacterButtonClicked();
  void OnChangeTabButtonClicked(int32_t index);
  void OnBackButtonClicked();
  void OnHelpButtonClicked();
  void PauseBGM();
  void StartScenario();
  void DidFinishScenario();
  bool AlbumShown() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AlbumViewController"; }

 private:
  void ShowTabs();  // the chosen tab's picture and label colour
  bool musicPaused_ = false;
};

}  // namespace hl
