#pragma once
// The Escape key on desktop: what lies on top goes first, as its own close or cancel control would
// take it away. Screens call this before giving Escape a meaning of their own.
#include <vector>

namespace hl {

class AlertView;
class Button;
class Node;

namespace EscapeKey {

// Closes the newest alert (its cancel button, or its only button) or else the topmost popup (its
// close or cancel button). Answers true when an alert or a popup was open: the key was theirs, even
// when the popup offers no way to close it.
bool CloseTopmost();

// On the home and title screens: Escape closes what lies on top, and with nothing open asks whether
// to quit (an alert with No and Yes; Yes ends the application as closing its window would).
void CloseTopmostOrAskToQuit();
// The question on its own (an alert already open is answered first by CloseTopmost).
void AskToQuit();

// The button of `popup` that closes it or cancels: its label, a bound handler or its node named for
// closing or cancelling, shown and pressable. Null when there is none.
Button* CloseControlOf(Node* popup);
// The buttons under `root` a press would reach now: shown, enabled and interactable.
std::vector<Button*> PressableButtons(Node* root);

}  // namespace EscapeKey
}  // namespace hl
