/*
 * Shows one of two pictures on a tab, following the Toggle on the same node: Awake finds the
 * images and listens for changes, and InitTab loads the pictures and sets the first look.
 */
#include "exchange/ExchangeContentTab.h"

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ExchangeContentTab);

void ExchangeContentTab::Awake() {
  UiSprites::Hold(this);
  if (Node* n = node()->FindDeep("Off")) bgOffImage = n->GetComponent<Image>();
  if (Node* n = node()->FindDeep("On")) bgOnImage = n->GetComponent<Image>();
  if (auto* toggle = node()->GetComponent<Toggle>()) toggle->onValueChanged.AddListener([this](bool on) { SetOn(on); });
}

void ExchangeContentTab::OnDestroy() {
  UiSprites::ReleaseWithLast(this);
  bgOffImage = bgOnImage = nullptr;
}

void ExchangeContentTab::InitTab(const std::string& offImgName, const std::string& OnImgName) {
  UiSprites::LoadInto(this, bgOffImage, offImgName);
  UiSprites::LoadInto(this, bgOnImage, OnImgName);
  // The listener only hears later changes, so the current state is applied here; the caller sets
  // the toggle before calling InitTab.
  if (auto* toggle = node()->GetComponent<Toggle>()) SetOn(toggle->isOn);
}

void ExchangeContentTab::SetOn(bool on) {
  if (bgOnImage) bgOnImage->node()->SetActive(on);
  if (bgOffImage) bgOffImage->node()->SetActive(!on);
}

}  // namespace hl
