/*
 * Holds a table of story scripts with the exact JSON event lines expected from each, and the small
 * builders that write those lines. A case's script runs with its optional picks, starting flags
 * and server-side choice settings, and the events must match the trace in number, order and text.
 * The builders only join strings: Flag and Choice make the records that End wraps, while Page,
 * Buttons and Pick each make a whole line. They escape nothing, so arguments must already be valid
 * inside JSON, and a change to the printed format has to be made here too.
 */
#pragma once
// Golden traces: a small script beside the trace reading it must print. The same table is played
// in-process against a fake screen and, end to end, through `heartline play`.
// Every case is read with the player names Hana (first), Sato (last) and Hanachan (nick).
#include <string>
#include <vector>

namespace hl::test {

// An aggregate filled by position, so a case that needs only flags must still write "" for picks
// first, and one that needs only choices writes "" twice.
struct GoldenCase {
  const char* name;
  const char* script;
  // In order, one entry per event. Every case closes with an End line, so a run that stops early
  // or prints something extra does not match.
  std::vector<std::string> trace;
  // Button positions counted from 1 and separated by commas, one for each time choices are shown:
  // "1,2" presses the first button, then the second when the block comes round again. The cases
  // that leave this out show at most one button and expect that one to be pressed.
  const char* picks = "";    // --pick
  // Flags present before the first line is read. Values are strings even for numbers, and these
  // flags appear in the End line too, unless the script deletes them.
  const char* flags = "";    // --flags: a FlagsList
  // Choices the server hides, by block code and number from 1. Hiding 1 in a main block of A, B, C
  // leaves B and C, but hiding 2 in a %select of A, B, C leaves only A. Entries for another code
  // have no effect.
  const char* choices = "";  // --choices: a list of ScenarioChoicesData
};

// The text goes in as it is, so a line break inside a page is written "one\\ntwo" in a case: a
// backslash and an n, as JSON shows it. A page without a speaker still prints an empty name.
inline std::string Page(const std::string& name, const std::string& text) {
  return R"({"event":"page","name":")" + name + R"(","text":")" + text + R"("})";
}
// Takes the inside of the array, with quotes and commas already written, and lists only the
// choices that are visible.
inline std::string Buttons(const std::string& list) { return R"({"event":"choices","buttons":[)" + list + "]}"; }
// index is the button's place among those shown, num its place in the block with hidden choices
// counted. With A hidden, pressing B gives index 1 and num 2. A pick of 9 on two buttons is
// reported as index 2, the button really pressed.
inline std::string Pick(int index, int num, const std::string& message) {
  return R"({"event":"pick","index":)" + std::to_string(index) + R"(,"num":)" + std::to_string(num) +
         R"(,"message":")" + message + R"("})";
}
// Several flags are joined by the caller with a comma. Their order matters because the line is
// compared as text: setting an existing flag moves it to the end, so a=1, b=2 followed by @set,a,5
// prints b before a.
inline std::string End(const std::string& flags = "", const std::string& choice = "", const std::string& go = "") {
  std::string s = R"({"event":"end","flags":{"flags":[)" + flags + R"(]},"choice":{"choice":[)" + choice + "]}";
  // The key is left out altogether on an ordinary finish; it appears only when the script leaves
  // for a start/ label, which is printed whole, prefix included.
  if (!go.empty()) s += R"(,"goto":")" + go + R"(")";
  return s + "}";
}
// The value is quoted whatever it holds, so -5 and true are expected as strings.
inline std::string Flag(const std::string& key, const std::string& value) {
  return R"({"key":")" + key + R"(","value":")" + value + R"("})";
}
// Here num is a bare number, the same one as in Pick, not the button index. A block chosen twice
// leaves one record: picks 1 and then 2 end with num 2 only.
inline std::string Choice(const std::string& code, int num) {
  return R"({"code":")" + code + R"(","num":)" + std::to_string(num) + "}";
}

// Conditions act on a single line. With a at 5, a false @if,a,3,equal passes over @goto,X, then
// the @elseif holds and @goto,Y runs. A false @if before another @if passes over that second
// condition, so the line after it is read as usual.
inline const std::vector<GoldenCase>& GoldenCases() {
  // In the other vocabulary a pick of 2 goes to the label *%cm,2, and the *,cm, line ending that
  // branch moves on to %cm,0 and one line beyond it. This is why those scripts put a filler line
  // after %cm,0 that must never show up in the trace.
  static const std::vector<GoldenCase> cases = {
      // --- the reader ---
      {"line ends, blank lines, comments and tabs", "a\r\nb\rc\n\n:comment\n\t\t\n\tx\ty\n",
       {Page("", "a"), Page("", "b"), Page("", "c"), Page("", "xy"), End()}},
      {"a lone colon is a comment, a space before it makes text", ":\n :x", {Page("", " :x"), End()}},
      {"an empty script finishes at once", "", {End()}},
      {"a message starting with the first-name token is text", "#名前さん、おはよう",
       {Page("", "Hanaさん、おはよう"), End()}},
      {"all six tokens, in messages and names",
       "#[名字置換]先生\n[名前置換]・[名字置換]・[愛称置換]／#名前・#苗字・#愛称",
       {Page("Sato先生", "Hana・Sato・Hanachan／Hana・Sato・Hanachan"), End()}},
      {"commas stay in messages and names", "#Mika, the elder\nwell, then", {Page("Mika, the elder", "well, then"), End()}},
      {"unknown command words and short command lines are passed over",
       "@dance,now\n@bgm\n@text\n@goto\n@select\n@set,a\n%other,1\nafter", {Page("", "after"), End()}},

      // --- pages, names and jumps ---
      {"a name lasts one page", "#Mika\nfirst\nsecond", {Page("Mika", "first"), Page("", "second"), End()}},
      {"the name delete clears the name", "#Mika\n#delete\nhello", {Page("", "hello"), End()}},
      {"a page of only [p] is passed over", "[p]\nhello[p]", {Page("", "hello"), End()}},
      {"[r] is a line break", "one[r]two[p]", {Page("", "one\\ntwo"), End()}},
      {"@text shows its field as a page", "@text,hello there\n@text,[p]\nlast", {Page("", "hello there"), Page("", "last"), End()}},
      {"labels match exactly", "@goto,a\n*ab\nwrong\n*a \nwrong too\n*a\nright", {Page("", "right"), End()}},
      {"a jump drops the name read before it", "#Mika\n@goto,x\n*x\nhello", {Page("", "hello"), End()}},
      {"a jump to a missing label is passed over", "@goto,nowhere\nafter", {Page("", "after"), End()}},
      {"a start/ jump finishes towards another story", "one\n@goto,start/route_a",
       {Page("", "one"), End("", "", "start/route_a")}},
      {"@end finishes in the middle", "a\n@end\nb", {Page("", "a"), End()}},
      {"pauses and text-window commands do not change the pages",
       "@effect,wait,1500\n@text,delete,800\nhello\n@novel_mode=1\n@text,delete\nbye",
       {R"({"event":"wait","seconds":1.5})", Page("", "hello"), Page("", "bye"), End()}},

      // --- the end of a branch of the other vocabulary ---
      {"*,cm, passes over the line after %cm,0", "x\n*,cm,1\nskipped\n%cm,0\nL1\nL2", {Page("", "x"), Page("", "L2"), End()}},
      {"*,cm, without a %cm,0 goes on", "x\n*,cm,1\nafter", {Page("", "x"), Page("", "after"), End()}},
      {"a branch end that passes over the closing line finishes", "x\n*,cm,1\n%cm,0", {Page("", "x"), End()}},

      // --- flags ---
      {"set arithmetic on one flag", "@set,a,3\n@set,a,a+2\n@set,a,a-10", {End(Flag("a", "-5"))}},
      {"a boolean does not take arithmetic", "@set,a,true\n@set,a,a+1", {End(Flag("a", "true"))}},
      {"copying a flag, or storing the text", "@set,b,7\n@set,c,b\n@set,d,e",
       {End(Flag("b", "7") + "," + Flag("c", "7") + "," + Flag("d", "e"))}},
      {"operands name other flags; a text operand keeps the value",
       "@set,b,7\n@set,a,2+b\n@set,a,x+1", {End(Flag("b", "7") + "," + Flag("a", "9"))}},
      {"a set flag moves to the end", "@set,a,5", {End(Flag("b", "2") + "," + Flag("a", "5"))}, "",
       R"({"flags":[{"key":"a","value":"1"},{"key":"b","value":"2"}]})"},
      {"a deleted flag compares as its name", "@set,a,0\n@set,a,delete\n@if,a,0,equal\nno\nyes",
       {Page("", "yes"), End()}},
      {"if, elseif and else with jumps",
       "@set,a,5\n@if,a,3,equal\n@goto,X\n@elseif,a,5,equal\n@goto,Y\n@else\n@goto,Z\n*X\nx\n@end\n*Y\ny\n@end\n*Z\nz",
       {Page("", "y"), End(Flag("a", "5"))}},
      {"after a taken branch elseif runs its line and else passes over its line",
       "@if,a,a,equal\nfirst\n@elseif,a,b,equal\nsecond\n@else\nthird\nfourth",
       {Page("", "first"), Page("", "second"), Page("", "fourth"), End()}},
      {"a condition controls only the next line, even if that is a condition",
       "@if,1,2,equal\n@if,1,1,equal\nshown", {Page("", "shown"), End()}},
      {"two groups must both hold; a bare if holds",
       "@set,a,3\n@set,b,9\n@if,a,3,equal,b,7,over\nboth\n@if\nbare\n@if,a,3,equal,b,10,over\nnot both\nend",
       {Page("", "both"), Page("", "bare"), Page("", "end"), End(Flag("a", "3") + "," + Flag("b", "9"))}},
      {"integer comparisons read text as 0", "@set,a,x\n@if,a,1,over\nno\n@if,a,0,under_or_equal\nyes",
       {Page("", "yes"), End(Flag("a", "x"))}},
      {"a false condition that passes over the closing line finishes", "hello\n@if,x,1,equal",
       {Page("", "hello"), End()}},

      // --- choices, main vocabulary ---
      {"a block of two; the pick is logged and recorded",
       "@select,q1\n@selectadd,Yes,yes\n@selectadd,No,no\n@selectend\n*yes\nsaid yes\n@end\n*no\nsaid no",
       {Buttons(R"("Yes","No")"), Pick(2, 2, "No"), Page("", "said no"), End("", Choice("q1", 2))}, "2"},
      {"a condition hides the next choice; numbers count hidden choices",
       "@select,q\n@if,a,1,equal\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nA\n@end\n*b\nB",
       {Buttons(R"("B")"), Pick(1, 2, "B"), Page("", "B"), End(Flag("a", "0"), Choice("q", 2))}, "1",
       R"({"flags":[{"key":"a","value":"0"}]})"},
      {"elseif widens a false gate, else closes it",
       "@select,q\n@if,a,1,equal\n@elseif,b,1,equal\n@selectadd,A,a\n@else\n@selectadd,B,b\n@selectadd,C,c\n@selectend\n"
       "*a\nA\n@end\n*b\nB\n@end\n*c\nC",
       {Buttons(R"("A","C")"), Pick(2, 3, "C"), Page("", "C"), End(Flag("a", "0") + "," + Flag("b", "1"), Choice("q", 3))},
       "2", R"({"flags":[{"key":"a","value":"0"},{"key":"b","value":"1"}]})"},
      {"the server hides one choice of a main block",
       "@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectadd,C,c\n@selectend\n*a\nA\n@end\n*b\nB\n@end\n*c\nC",
       {Buttons(R"("B","C")"), Pick(1, 2, "B"), Page("", "B"), End("", Choice("q", 2))}, "1", "",
       R"([{"code":"q","choices":[{"num":1,"is_hidden":true}]},{"code":"other","choices":[{"num":2,"is_hidden":true}]}])"},
      {"choosing again in the same block keeps one record",
       "@set,n,0\n*top\n@select,q\n@selectadd,Again,again\n@selectadd,Stop,stop\n@selectend\n"
       "*again\n@set,n,n+1\n@goto,top\n*stop\nstopped",
       {Buttons(R"("Again","Stop")"), Pick(1, 1, "Again"), Buttons(R"("Again","Stop")"), Pick(2, 2, "Stop"),
        Page("", "stopped"), End(Flag("n", "1"), Choice("q", 2))},
       "1,2"},
      {"a pick above the number of buttons presses the last",
       "@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nA\n@end\n*b\nB",
       {Buttons(R"("A","B")"), Pick(2, 2, "B"), Page("", "B"), End("", Choice("q", 2))}, "9"},
      {"button texts keep their tokens", "@select,q\n@selectadd,I am [名前置換],a\n@selectend\n*a\nok",
       {Buttons(R"("I am [名前置換]")"), Pick(1, 1, "I am [名前置換]"), Page("", "ok"), End("", Choice("q", 1))}},
      {"a block with no visible choice is passed over",
       "@select,q\n@if,1,2,equal\n@selectadd,A,a\n@selectend\nafter\n@end\n*a\nA",
       {Page("", "after"), End()}},
      {"a block with nothing visible goes on to the next block's choices, numbered on under its code",
       "@select,q1\n@if,1,2,equal\n@selectadd,A,a\n@selectend\n@select,q2\n@selectadd,B,b\n@selectend\n*a\nA\n@end\n*b\nB",
       {Buttons(R"("B")"), Pick(1, 2, "B"), Page("", "B"), End("", Choice("q1", 2))}},
      {"eight visible choices: every one has a button, the last far down a scrolling list",
       "@select,q\n@selectadd,A,a\n@selectadd,B,a\n@selectadd,C,a\n@selectadd,D,a\n@selectadd,E,a\n@selectadd,F,a\n"
       "@selectadd,G,a\n@selectadd,H,h\n@selectend\n*a\nA\n@end\n*h\nH",
       {Buttons(R"("A","B","C","D","E","F","G","H")"), Pick(8, 8, "H"), Page("", "H"), End("", Choice("q", 8))},
       "8"},
      {"a chosen label that does not exist reads on after the block",
       "@select,q\n@selectadd,A,nowhere\n@selectend\nafter",
       {Buttons(R"("A")"), Pick(1, 1, "A"), Page("", "after"), End("", Choice("q", 1))}},
      {"a chosen start/ label finishes towards another story",
       "@select,q\n@selectadd,Go,start/next\n@selectend\nnever",
       {Buttons(R"("Go")"), Pick(1, 1, "Go"), End("", Choice("q", 1), "start/next")}},

      // --- choices, other vocabulary ---
      {"a %select block; each branch ends with *,cm,",
       "%select,q,A,B\n*%cm,1\nbranch A\n*,cm,1\n*%cm,2\nbranch B\n*,cm,2\n%cm,0\npassed over\nafter",
       {Buttons(R"("A","B")"), Pick(2, 2, "B"), Page("", "branch B"), Page("", "after"), End("", Choice("q", 2))}, "2"},
      {"the server hides choice 2: it and every later one go",
       "%select,q,A,B,C\n*%cm,1\nA\n*,cm,\n%cm,0\n-\nafter",
       {Buttons(R"("A")"), Pick(1, 1, "A"), Page("", "A"), Page("", "after"), End("", Choice("q", 1))}, "", "",
       R"([{"code":"q","choices":[{"num":2,"is_hidden":true}]}])"},
      {"a %select block with every choice hidden goes on as a finished branch would",
       "%select,q,A,B\n*%cm,1\nA\n*,cm,\n%cm,0\npassed over\nafter",
       {Page("", "after"), End()}, "", "",
       R"([{"code":"q","choices":[{"num":1,"is_hidden":true}]}])"},
      {"other % lines are passed over and do not set a selection", "%cm,0\n%note\nhello", {Page("", "hello"), End()}},
  };
  // The table is built once, on the first call, and lives until the program ends, so callers may
  // keep references to its cases.
  return cases;
}

}  // namespace hl::test
