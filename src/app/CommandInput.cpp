/*
 * Reads a whole file into a string and turns a list of numbers into integers, with false as the
 * answer to bad input.
 */
#include "app/CommandInput.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hl {

bool ReadText(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  // Assigned only after the whole read succeeded, so a failure leaves the caller's string as it
  // was.
  out = ss.str();
  return true;
}

bool ParsePickList(const std::string& list, std::vector<int>& out) {
  std::stringstream ss(list);
  std::string item;
  while (std::getline(ss, item, ',')) {
    // Nine digits reach at most 999999999, which fits an int, so stoi cannot overflow.
    if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos) return false;
    int n = std::stoi(item);
    if (n < 1) return false;
    out.push_back(n);
  }
  return true;
}

}  // namespace hl
