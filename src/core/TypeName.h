#pragma once
// The plain class name of a type ("AppManager" for hl::AppManager): the name of a manager's asset and
// node, and the owner key of the sprite cache.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace hl {

inline std::string PlainTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string full = (status == 0 && demangled) ? demangled.get() : type.name();
  // Drop the namespaces, but not the "::" inside template arguments.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    else if (full[i] == '>') --depth;
    else if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

// Kept for the whole process: managers destroyed while the process exits still ask for their name.
template <class T>
const std::string& TypeName() {
  static const std::string* name = new std::string(PlainTypeName(typeid(T)));
  return *name;
}

}  // namespace hl
