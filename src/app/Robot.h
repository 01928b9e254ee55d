#pragma once
// The automation driver: runs the steps of a robot file, one JSON object per line, against the
// running game, driving its frames itself (never sleeping), and prints one JSON line per step:
//   {"step": N, "ok": true}
//   {"step": N, "ok": false, "error": "..."}      (the run stops and answers 1)
//   {"step": N, "ok": false, "skipped": true}     (an "optional" step that timed out)
// Steps: wait_scene, wait_popup, wait_no_popup, wait_alert, wait_text, tap (handler, text_key,
// text or path, with "index"), wait_requests (until no request to the server is in flight), type (a text into the input field with the focus; "enter": true then
// presses Return), wait, screenshot, dump_save, dump_tree (the keyboard's focused control marked "(focused)"), and the gestures drag, wheel, pinch and
// slide on a node (see Robot.cpp), key (a key pressed and let go: "Tab", "Shift+Tab", "Return",
// "Escape", "V", "Up"..., with "modifiers": ["Shift"|"Ctrl"] and "times": N; with "until": {a control as tap names it}
// it is pressed until the keyboard focus is on that control, at most "times" (40) presses); "timeout" (seconds, default
// 30) and "optional" apply to every wait and tap. Paths are relative to the robot file's folder.
// For runs against a failing server:
//   {"answer_alerts": true}      from here on, an error or maintenance alert met while a step waits
//                                is answered with its button (retry, OK or back to the title, as
//                                the game offers) and the wait goes on; the step's line lists them
//                                under "answered", and wait_alert waits for other alerts only
//   {"no_alert": true}           answers such alerts for the timeout's length, then none may be up
//   {"retry": N, "steps": [...], "between": [...]}
//                                the steps again from the first when one fails, N attempts in all,
//                                after the "between" steps (their failures ignored); the line tells
//                                "attempts" when more than one was needed
//   {"kill_after_frames": N}     the process kills itself (SIGKILL) after N more frames
// Blank lines and lines starting with "#" are not steps.
#include <iosfwd>
#include <string>

namespace hl {

// Call after the engine and the first scene have been started. Answers the exit code.
int RunRobot(const std::string& file);
int RunRobot(const std::string& file, std::ostream& out);

}  // namespace hl
