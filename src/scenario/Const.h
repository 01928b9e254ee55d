#pragma once
// The two words lists of the scenario script language. Scripts are stored on the server and
// written against these exact texts, so they are spelled once here and used by name everywhere.
#include <string_view>

namespace hl::Const {

// The main vocabulary: command lines starting with "@", plus the other line prefixes.
namespace Novel {
inline constexpr std::string_view ActionCommand = "@";
inline constexpr std::string_view BackGroundCommand = "$";
inline constexpr std::string_view LabelCommand = "*";
inline constexpr std::string_view NameCommand = "#";
inline constexpr std::string_view Comment = ":";
inline constexpr char SeparateString = ',';
inline constexpr char SubSeparateString = ':';

inline constexpr std::string_view CharaCommand = "ch";
inline constexpr std::string_view RemoveImageCommand = "removeImage";
inline constexpr std::string_view CutInCommand = "cutin";
inline constexpr std::string_view CutIn00Command = "00cutin";
inline constexpr std::string_view EffectCommand = "effect";
inline constexpr std::string_view BgmCommand = "bgm";
inline constexpr std::string_view SeCommand = "se";
inline constexpr std::string_view VoiceCommand = "voice";
inline constexpr std::string_view TextCommand = "text";
inline constexpr std::string_view NovelModeCommand = "novel_mode=";
inline constexpr std::string_view GotoCommand = "goto";
inline constexpr std::string_view SetCommand = "set";
inline constexpr std::string_view IfStartCommand = "if";
inline constexpr std::string_view IfElseIfCommand = "elseif";
inline constexpr std::string_view IfElseCommand = "else";
inline constexpr std::string_view IfEndCommand = "endif";
inline constexpr std::string_view SelectStartCommand = "select";
inline constexpr std::string_view SelectAddCommand = "selectadd";
inline constexpr std::string_view SelectEndCommand = "selectend";
inline constexpr std::string_view EndNovelCommand = "end";

// Sub-words inside commands.
inline constexpr std::string_view PlayCommand = "play";
inline constexpr std::string_view StopCommand = "stop";
inline constexpr std::string_view WaitCommand = "wait";
inline constexpr std::string_view QuakeCommand = "quake";
inline constexpr std::string_view BlackCommand = "black";
inline constexpr std::string_view DeleteWord = "delete";
inline constexpr std::string_view LargeWord = "large";
// A jump label that begins with this names another story.
inline constexpr std::string_view StartNovelCommand = "start";
inline constexpr std::string_view StartLabelPrefix = "start/";

// Text markers inside a message.
inline constexpr std::string_view EndCommand = "[p]";
inline constexpr std::string_view NewLineCommand = "[r]";

// Player-name tokens, replaced in this order before the ones of Novel_Other.
inline constexpr std::string_view FirstNameReplace = "[名前置換]";
inline constexpr std::string_view LastNameReplace = "[名字置換]";
inline constexpr std::string_view NickNameReplace = "[愛称置換]";

// Every script ends in this line, added by the reader.
inline constexpr std::string_view EndLine = "@end";
}  // namespace Novel

// The second vocabulary, used only for choice blocks.
namespace Novel_Other {
inline constexpr std::string_view ActionCommand = "%";
inline constexpr std::string_view SelectStartCommand = "select";
inline constexpr std::string_view LabelCommand = "*";
inline constexpr std::string_view SelectLabelCommand = "%cm,";
inline constexpr std::string_view SelectEndLabelCommand = "*,cm,";
inline constexpr std::string_view SelectEndCommand = "%cm,0";

inline constexpr std::string_view FirstNameReplace = "#名前";
inline constexpr std::string_view LastNameReplace = "#苗字";
inline constexpr std::string_view NickNameReplace = "#愛称";
}  // namespace Novel_Other

}  // namespace hl::Const
