#pragma once
// What the game asks of an in-app web view: load a page, cover a rectangle of the screen given as
// margins, show or hide, and pass on the text messages the page sends. The desktop build draws the
// page itself (PageWebView); tests use RecordingWebView. A factory picks the one in use.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace hl {

class Node;

class WebViewObject : public Behaviour {
 public:
  using MessageCallback = std::function<void(const std::string& message)>;
  struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;  // screen pixels
  };

  // Sets the receiver of the page's messages.
  void Init(MessageCallback callback) { callback_ = std::move(callback); }
  virtual void LoadURL(const std::string& url) = 0;
  virtual void SetMargins(int left, int top, int right, int bottom) {
    margins_ = {left, top, right, bottom};
  }
  virtual void SetVisibility(bool visible) = 0;
  virtual bool GetVisibility() const = 0;
  const Margins& GetMargins() const { return margins_; }
  const char* TypeName() const override { return "WebViewObject"; }

  // Creates the web view in use as a new child of `parent` ("WebViewObject").
  using Factory = std::function<WebViewObject*(Node* parent)>;
  static WebViewObject* Create(Node* parent);
  // Replaces the factory (null: the desktop page view again).
  static void SetFactory(Factory factory);

 protected:
  // Hands a message from the page to the game.
  void PostMessage(const std::string& message) {
    if (callback_) callback_(message);
  }
  Margins margins_;

 private:
  MessageCallback callback_;
};

// Loads nothing: keeps what it was asked, and lets a test play the page's part.
class RecordingWebView : public WebViewObject {
 public:
  std::vector<std::string> loadedUrls;
  bool visible = false;

  void LoadURL(const std::string& url) override { loadedUrls.push_back(url); }
  void SetVisibility(bool v) override { visible = v; }
  bool GetVisibility() const override { return visible; }
  // As if the page had sent `message`.
  void SendFromPage(const std::string& message) { PostMessage(message); }
  const char* TypeName() const override { return "RecordingWebView"; }
};

}  // namespace hl
