#pragma once
// What the writers' commands ("play", "lint") read from their command line and their files.
#include <string>
#include <vector>

namespace hl {

// The whole of a regular file; false when it is missing, not a file, or cannot be read.
bool ReadText(const std::string& path, std::string& out);

// A comma-separated list of 1-based numbers ("2,1,3"), appended to `out`; false for an empty item,
// a zero, or anything that is not a number of at most nine digits.
bool ParsePickList(const std::string& list, std::vector<int>& out);

}  // namespace hl
