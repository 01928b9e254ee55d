#pragma once
// The keyboard focus of a game screen: the engine's focus navigator, with the game's alerts and popups
// over the screen taking the focus as they open, and every focused control spoken while self-voicing
// is on (a layer that opens then takes the focus at once, for a player who cannot see the ring).
namespace hl {

class FocusNavigator;
class Node;

namespace KeyboardFocus {

// Adds the focus to a screen's root (once; answers the navigator it has).
FocusNavigator* Attach(Node* screenRoot);
// The newest alert shown, or else the topmost popup not on its way out; null when neither is open.
Node* TopmostOverlay();

}  // namespace KeyboardFocus
}  // namespace hl
