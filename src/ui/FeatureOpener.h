#pragma once
// How a screen opens a feature that stands above it in the tree, without knowing it: the feature
// fills in its opener when the program starts (a registrar in its own source, as components
// register), and the screen calls the opener. The home screen opens the shop and the flowchart this
// way, the ticket check the ruby shortage. An opener nobody filled in tells the player that the
// feature cannot open, and the screen stays as it was.
#include <cstdint>
#include <functional>
#include <string>

namespace hl {

class FeatureOpener {
 public:
  // Plain function pointers: set during static initialisation by the features, so they must not
  // wait for a constructor of their own.
  using ShopFn = void (*)(int32_t tab, bool rubies);
  using ShortageRubyFn = void (*)(std::function<void()> onCancel);
  using FlowchartFn = void (*)(const std::string& returnScene, int32_t highlightChapterId);

  // The shop: on `tab`, or on its ruby tab; an open shop is switched (filled in by the shop).
  inline static ShopFn shop = nullptr;
  // "Not enough rubies"; `onCancel` runs once if the player closes it (filled in by the shop).
  inline static ShortageRubyFn shortageRuby = nullptr;
  // The flowchart, coming back to `returnScene` and selecting `highlightChapterId` (0 for none) on
  // arrival (filled in by the story).
  inline static FlowchartFn flowchart = nullptr;

  static void OpenShop(int32_t tab, bool rubies = false);
  // Without a shop, the notice takes the place of the popup: closing it runs `onCancel`.
  static void OpenShortageRuby(std::function<void()> onCancel);
  static void OpenFlowchart(const std::string& returnScene, int32_t highlightChapterId);

 private:
  static void TellCannotOpen(const char* feature, std::function<void()> onClose = nullptr);
};

}  // namespace hl
