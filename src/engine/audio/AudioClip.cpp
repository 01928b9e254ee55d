/*
 * Builds clips from a file or from samples in memory. Both ways take the name and length through
 * Make and then attach a mixer::ClipData, which holds what mixer::ChunkFor needs at play time: a
 * path or a WAV image to decode from, and sometimes a chunk already decoded. A clip that comes
 * from Make alone has a length but no such data, so the mixer gets no chunk for it.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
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
    // Stored beside the chunk so that ChunkFor can tell when the device's format has changed and
    // the chunk must be decoded again.
    Mix_QuerySpec(&data->frequency, &data->format, &data->channels);
  } else {
    Mix_FreeChunk(chunk);  // a recorder only needs the length; a device decodes again on play
  }
  clip->backendData = std::move(data);
  return clip;
}

namespace {
void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<int16_t>& samples, int rate) {
  if (samples.empty() || rate <= 0) return nullptr;
  // Mono, so one sample is one frame: 22050 samples at a rate of 44100 last 0.5 s.
  auto clip = Make(std::move(name), static_cast<float>(static_cast<double>(samples.size()) / rate));
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  // Dividing by 32768 maps full scale to 1: samples that are all 16384 or -16384 give 0.5.
  clip->level_ = static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0);
  // Kept as a WAV image: the mixer converts it to the device's format as it does a file.
  auto data = std::make_unique<mixer::ClipData>();
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t>& wav = data->wav;
  wav.reserve(44 + bytes);
  for (char c : std::string("RIFF")) wav.push_back(static_cast<uint8_t>(c));
  // A RIFF size leaves out the first 8 bytes of the file. 100 samples make 200 data bytes, so this
  // field is 236 and the whole image 244 bytes.
  PutLE(wav, 36 + bytes, 4);
  for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
  PutLE(wav, 16, 4);
  PutLE(wav, 1, 2);  // PCM
  PutLE(wav, 1, 2);  // mono
  PutLE(wav, static_cast<uint32_t>(rate), 4);
  PutLE(wav, static_cast<uint32_t>(rate) * 2, 4);
  PutLE(wav, 2, 2);
  PutLE(wav, 16, 2);
  for (char c : std::string("data")) wav.push_back(static_cast<uint8_t>(c));
  PutLE(wav, bytes, 4);
  for (int16_t s : samples) PutLE(wav, static_cast<uint16_t>(s), 2);
  clip->backendData = std::move(data);
  return clip;
}

}  // namespace hl
