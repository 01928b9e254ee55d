#pragma once
// The logging facade. There is no log file and nothing is printed: every call does nothing unless an
// on-screen overlay has subscribed, in which case the overlay receives the message. Formatting is
// skipped entirely while nobody listens.
#include <exception>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace hl {

enum class LogType { Log, Warning, Error, Assert, Exception };

class Debug {
 public:
  using Listener = std::function<void(LogType type, const std::string& message)>;

  // Answers an id for Unsubscribe. Listeners are called on the calling thread, in subscription order.
  static int Subscribe(Listener listener);
  static void Unsubscribe(int id);
  static bool HasListeners();

  static void Log(std::string_view message) { Emit(LogType::Log, message); }
  static void LogWarning(std::string_view message) { Emit(LogType::Warning, message); }
  static void LogError(std::string_view message) { Emit(LogType::Error, message); }
  static void LogException(const std::exception& e) { Emit(LogType::Exception, e.what()); }
  static void Assert(bool condition, std::string_view message = "Assertion failed") {
    if (!condition) Emit(LogType::Assert, message);
  }

  // Formatted forms: "{0}", "{1}" ... are replaced by the arguments, written as a stream writes them.
  template <class... Args>
  static void LogFormat(std::string_view format, const Args&... args) {
    if (HasListeners()) Emit(LogType::Log, Format(format, args...));
  }
  template <class... Args>
  static void LogWarningFormat(std::string_view format, const Args&... args) {
    if (HasListeners()) Emit(LogType::Warning, Format(format, args...));
  }
  template <class... Args>
  static void LogErrorFormat(std::string_view format, const Args&... args) {
    if (HasListeners()) Emit(LogType::Error, Format(format, args...));
  }
  template <class... Args>
  static void AssertFormat(bool condition, std::string_view format, const Args&... args) {
    if (!condition && HasListeners()) Emit(LogType::Assert, Format(format, args...));
  }

  // Scene-view drawing aids of the editor; there is no such view here.
  static void DrawLine(Vec2, Vec2, Color = Color::White(), float /*duration*/ = 0) {}
  static void DrawRay(Vec2, Vec2, Color = Color::White(), float /*duration*/ = 0) {}
  static void Break() {}
  static void ClearDeveloperConsole() {}

  template <class... Args>
  static std::string Format(std::string_view format, const Args&... args) {
    std::string parts[] = {ToText(args)..., std::string()};
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
      if (format[i] == '{') {
        size_t close = format.find('}', i);
        size_t index = 0;
        bool digits = close != std::string_view::npos && close > i + 1;
        for (size_t k = i + 1; digits && k < close; ++k) {
          if (format[k] < '0' || format[k] > '9') digits = false;
          else index = index * 10 + static_cast<size_t>(format[k] - '0');
        }
        if (digits && index < sizeof...(Args)) {
          out += parts[index];
          i = close;
          continue;
        }
      }
      out += format[i];
    }
    return out;
  }

 private:
  static void Emit(LogType type, std::string_view message);
  template <class T>
  static std::string ToText(const T& value) {
    std::ostringstream s;
    s << value;
    return s.str();
  }
};

}  // namespace hl
