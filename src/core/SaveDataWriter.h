#pragma once
// Writes the JSON text of a SaveData by concatenation, byte for byte the text SaveData::ToJsonText
// makes, without building a JSON tree. The long lists of the record (the backlog, the content files,
// the flags) keep each element's text once made, so a save costs what changed since the last one plus
// copying the kept texts.
#include <string>
#include <vector>

#include "core/SaveData.h"

namespace hl {

class SaveDataWriter {
 public:
  // The record's compact JSON. The answer lives until the next call.
  const std::string& Write(const SaveData& data);
  // Forgets every kept element text.
  void Clear();
  // How many element texts are kept (tests and benchmarks look).
  size_t KeptTexts() const { return backlog_.texts.size() + downloads_.texts.size() + flags_.texts.size(); }

  // One list's kept texts: the element each text was made from, and the text.
  template <class T>
  struct ListCache {
    std::vector<T> items;
    std::vector<std::string> texts;
  };

 private:
  friend struct SaveTextWriter;
  std::string out_;
  ListCache<BacklogData> backlog_;
  ListCache<ResourceData> downloads_;
  ListCache<ScenarioFlagData> flags_;
};

// Appends the JSON text of a string as nlohmann::json's compact dump writes it (invalid UTF-8
// replaced by U+FFFD).
void AppendJsonString(std::string& out, const std::string& s);

}  // namespace hl
