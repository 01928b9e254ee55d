#pragma once
// The lesson screen ("LessonScene"): one room at a time with its background and its character
// wandering, the player's own character on the stage in front, garbage that builds up over time and
// is picked up for prizes, the fever gauge, and one button per room with the slide between rooms.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "lesson/LessonData.h"

namespace hl {

class Button;
class CanvasGroup;
class Image;
class LessonChara;
class LessonCharaButton;
class LessonFeverButton;
class LessonGabage;
class Text;

class LessonViewController : public Behaviour {
 public:
  static constexpr float kSpawnPause = 0.05f;
  static constexpr float kCoverSeconds = 0.5f;

  Image* backButton = nullptr;
  CanvasGroup* buttonsPanel = nullptr;
  LessonFeverButton* feverButton = nullptr;
  Image* movieButtonImage = nullptr;
  Image* prevButtonImage = nullptr;
  Image* nextButtonImage = nullptr;
  Node* rooms = nullptr;
  Node* stage = nullptr;
  Node* charaButtons = nullptr;
  Node* charaButtonPositions = nullptr;
  Image* lineImage = nullptr;
  Text* nameLabel = nullptr;
  Text* statusLabel = nullptr;
  CanvasGroup* loadingView = nullptr;
  Node *charaAreaCornerLT = nullptr, *charaAreaCornerRB = nullptr;
  Node *otherCharaAreaCornerLT = nullptr, *otherCharaAreaCornerRB = nullptr;
  Node *gabageAreaCornerLT = nullptr, *gabageAreaCornerRB = nullptr;

  bool changing = false;
  float roomChangeSpeed = 0.7f;
  LessonCharaButton* activeCharaButton = nullptr;
  Node* activeBackground = nullptr;
  LessonChara* player = nullptr;
  LessonChara* activeChara = nullptr;
  int32_t activeIndex = -1;
  bool isFever = false;
  std::optional<LessonData> lessonData;
  inline static std::vector<Ref<LessonGabage>> collectGabages;
  std::vector<std::string> helpImages{"help_lesson_01.jpg", "help_lesson_02.jpg"};

  void DidGetLessonData(const LessonData& data);
  void OnChangeCharaButtonClicked(LessonCharaButton* lButton);
  void OnPrevButtonClicked();
  void OnNextButtonClicked();
  void OnBackButtonClicked();
  void OnMovieButtonClicked();
  void OnGabageClicked(LessonGabage* gabage);
  void OnCleanGabage(LessonGabage* gabage);
  void CompletePickup(const LessonData& data);
  void OnFeverStart();
  void OnFeverFinish();
  void OnEarnedReward();
  void DidGetFeverData(const LessonData& data);
  void UpdateFriendlyInfo(const LessonFriendlyData& data);

  // The items lying on the stage.
  std::vector<LessonGabage*> Gabages() const;
  int GabageCount() const;
  // Where an item like `item` may lie, in the stage's space: the garbage corners' rect without the
  // places where it would touch a control drawn over the stage.
  Rect GabageArea(Node* item) const;
  // A random identifier in the 8-4-4-4-12 form.
  static std::string NewId();

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonViewController"; }

 private:
  Routine ChangeRoom(LessonCharaButton* lButton);
  Routine FadeCover();
  Routine Spawner();
  Routine EarnedReward();
  void RestoreGabages();
  LessonGabage* PlaceGabage(const std::string& id, Vec2 position);
  void SpawnOne(int64_t totalWeight);
  void SelectButton(int index);
  void SortStage();
  bool requestedAd_ = false;
};

}  // namespace hl
