#pragma once
// The keyboard focus of a game screen: the engine's focus navigator, with the game's alerts and popups
// over the screen taking the focus as they open, and every focused control spoken while self-voicing
// is on (a layer that opens then takes the focus at once, for a player who cannot see the ring).
namespace hl {

class Button;
class FocusNavigator;
class Node;

namespace KeyboardFocus {

// Adds the focus to a screen's root (once; answers the navigator it has). With `backHandler` (the
// handler the screen's way back is bound to), Escape closes what lies on top and, with nothing
// open, presses that shown button, as a screen without an Escape key of its own needs ("A|B": the
// first of those handlers with a shown button).
FocusNavigator* Attach(Node* screenRoot, const char* backHandler = nullptr);
// The newest alert shown, or else the topmost popup not on its way out; null when neither is open.
Node* TopmostOverlay();
// The shown, pressable button under `root` bound to `handler`, or null.
Button* BackButtonOf(Node* root, const char* handler);

}  // namespace KeyboardFocus
}  // namespace hl
