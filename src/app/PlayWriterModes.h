#pragma once
// The writers' modes of `heartline play`:
// - `--coverage FILE|FOLDER...`: reads each script under every combination of picks (or the given
//   `--pick` lists) and reports the lines no reading reached, "FILE:LINE: note: never run", with a
//   summary line per file;
// - `--watch SCRIPT [play options]`: plays the script, then again each time the file is saved.
namespace hl {

// True when argv asks for one of the modes above.
bool IsCoverageRun(int argc, char** argv);
bool IsWatchRun(int argc, char** argv);

// argv as RunPlayCommand takes it. Coverage exit codes: 0 every line ran, 1 lines never ran or a
// reading ran out of game time, 2 bad arguments or files. Watch runs until it is stopped.
int RunPlayCoverage(int argc, char** argv);
int RunPlayWatch(int argc, char** argv);

}  // namespace hl
