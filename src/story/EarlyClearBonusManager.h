#pragma once
// The early clear widget: the chapter to clear and the deadline of the running bonus, with a badge
// while it is open; pressing it opens "EarlyClearBonus". A lazily created manager kept across scene
// changes on its own canvas; it shows itself on the home screen only, and follows the cached home
// record's `early` by itself.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "records/EarlyClearData.h"

namespace hl {

class Image;
class Node;
class Text;

class EarlyClearBonusManager : public Behaviour, public SingletonManager<EarlyClearBonusManager> {
 public:
  enum class PositionType : int32_t { topLeft = 0, topCenter = 1 };
  static constexpr const char* kHomeScene = "MypageScene";

  Image* earlyClearBonusButton = nullptr;
  Text* currentTitleLbl = nullptr;
  Text* dueTitleLbl = nullptr;
  Text* currentLbl = nullptr;
  Text* dueLbl = nullptr;
  Image* badgeImage = nullptr;
  // Where the widget sits on the home screen.
  PositionType homePosition = PositionType::topLeft;

  // The deadline as shown: local time, "yyyy/MM/dd HH:mm".
  static std::string DueText(int64_t expireSecond);

  void UpdateEarlyClear();
  void Show(PositionType positionType);
  void Show(int32_t positionType);
  void Hide();
  bool IsShown() const;
  void OnEarlyClearBonusButtonClicked();

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "EarlyClearBonusManager"; }

 private:
  Node* widget_ = nullptr;
  EarlyClearData shown_;  // what the labels show, to notice a new home record
  bool everUpdated_ = false;
};

}  // namespace hl
