#pragma once

#include <string>
#include <string_view>

namespace hlserver {

// Text from outside (paths, labels, names) as it may go into the log: one line, printable.
// Control bytes, backslashes, quotes and bytes that are not well-formed UTF-8 become escapes
// (\n, \\, \", \xNN), so a request cannot start a log line of its own or hide behind
// direction overrides.
std::string LogText(std::string_view text);

}  // namespace hlserver
