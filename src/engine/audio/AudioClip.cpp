#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/audio/SdlMixer.h"

namespace hl {

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->length_ = length;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  Mix_Chunk* chunk = mixer::Decode(path);
  if (!chunk) return nullptr;
  auto clip = Make(std::filesystem::path(path).stem().string(), mixer::ChunkSeconds(chunk));
  auto data = std::make_unique<mixer::ClipData>();
  data->path = path;
  if (mixer::PlaybackOpen()) {
    data->chunk = chunk;
    Mix_QuerySpec(&data->frequency, &data->format, &data->channels);
  } else {
    Mix_FreeChunk(chunk);  // a recorder only needs the length; a device decodes again on play
  }
  clip->backendData = std::move(data);
  return clip;
}

}  // namespace hl
