#pragma once
namespace hl {
// Connects the game to the engine's hooks (texts of layout documents, the application manager).
void SetUpGame();
}
