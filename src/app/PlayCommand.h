#pragma once
// `heartline play SCRIPT ...`: runs one scenario on the real "ScenarioScene", headless on the fixed
// frame clock, tapping and choosing through the real input path, and prints the reading trace.
namespace hl {
// argv[0] is the sub-command's name ("play"). Exit codes: 0 the end report was reached, 2 bad
// arguments or an unreadable file, 3 the game-time limit passed first.
int RunPlayCommand(int argc, char** argv);
}  // namespace hl
