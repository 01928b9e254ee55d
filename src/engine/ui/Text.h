#pragma once
#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/render/DrawList.h"

namespace hl {

// A text label with wrapping, alignment and a small rich-text subset.
class Text : public Component {
 public:
  std::string text;
  std::string textKey;  // set when the layout named a text key; kept for automation
  TextStyle style;
  bool raycastTarget = false;
  // Best fit: a text too long for its rect is drawn smaller, down to minFontSize, so that it
  // fits (wrapped, when wrapping is on); style.fontSize is the largest size it is drawn at. A
  // plain text too long even at minFontSize is cut with an ellipsis.
  bool bestFit = false;
  int minFontSize = 14;

  void SetText(const std::string& t) { text = t; }
  Vec2 PreferredSize(float maxWidth = 0) const;
  // The size the text is drawn at in its rect: style.fontSize, or with best fit the largest size
  // from minFontSize up that fits.
  int FittedFontSize() const;
  // What is drawn: the text, or with best fit its cut form.
  const std::string& DrawnText() const;
  // The size the laid-out text takes at the size it is drawn at, in the rect's units.
  Vec2 DrawnSize() const;
  // Whether the drawn text reaches past its rect (a half-unit allowance for rounding). A line's
  // gap below its letters may hang out of the rect.
  bool Overflows() const;
  const char* TypeName() const override { return "Text"; }
  void Configure(const nlohmann::json& j) override;
  void Draw(DrawList& list) override;
  bool IsRaycastTarget() const override { return raycastTarget; }

  // How layout documents' text keys become texts; the game installs its text table lookup.
  static void SetLocalizer(std::function<std::string(const std::string& key)> fn);
  static std::string Localize(const std::string& key);

 private:
  // The last fit, kept while the text, its style and its rect stay the same.
  struct Fit {
    std::string text;
    TextStyle style;
    Vec2 box{-1, -1};
    bool bestFit = false;
    int minFontSize = 0;
    int fontSize = 0;
    std::string drawn;
  };
  const Fit& CurrentFit() const;
  mutable Fit fit_;
};

}  // namespace hl
