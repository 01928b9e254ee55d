// The save loader: the file's framing, the cipher and the record, as the game reads them. A record
// that loads must write back and load again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/AppManager.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // As a whole file.
  std::string iv, base64, json;
  if (hl::SaveFile::Decode(bytes, iv, base64)) {
    hl::AppManager::DecryptAesBase64(base64, iv, json);
  }
  // As the record's text, which is where most of the shape lies.
  hl::SaveData record;
  if (hl::SaveData::FromJsonText(bytes, record)) {
    std::string once = record.ToJsonText();
    hl::SaveData again;
    if (!hl::SaveData::FromJsonText(once, again) || again.ToJsonText() != once) std::abort();
  }
  return 0;
}
