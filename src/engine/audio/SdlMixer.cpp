/*
 * Keeps one mixer device for the process in one of three states: none, silent decoder or playback.
 * Decode opens the decoder when nothing is open, OpenPlayback replaces it with the real device,
 * and ClosePlayback leaves a decoder alone. SDL2_mixer converts sounds to the open device's format
 * as it loads them, so a chunk fits only that format and ChunkFor checks it before reuse.
 */
#include "engine/audio/SdlMixer.h"

#include <SDL.h>

#include <cstdio>

namespace hl::mixer {

namespace {

enum class Device { None, Decoder, Playback };
Device g_device = Device::None;

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 2048;

bool OpenMixer() {
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) return false;
  Mix_Init(MIX_INIT_OGG);
  return true;
}

void CloseDevice() {
  if (g_device == Device::None) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  // Balances the one SDL_InitSubSystem call made when the device was opened.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_device = Device::None;
}

bool OpenDecoder() {
  // An open playback device will do as well; chunks then come out in its format.
  if (g_device != Device::None) return true;
  // The decoding device must never make a sound or need a sound server: force the dummy driver.
  bool initialised = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  if (!initialised) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // The driver is chosen during initialisation, so the hint is lifted straight afterwards; left in
  // place, it would make a later OpenPlayback silent too.
  if (!initialised) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!ok) return false;
  if (!OpenMixer()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_device = Device::Decoder;
  return true;
}

}  // namespace

bool OpenPlayback() {
  if (g_device == Device::Playback) return true;
  // SDL keeps its driver until the audio subsystem shuts down, so the dummy one has to be closed
  // before the real one can start.
  CloseDevice();  // a decoding device gives way to the real one
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio: no sound device (%s), running muted\n", SDL_GetError());
    return false;
  }
  if (!OpenMixer()) {
    std::fprintf(stderr, "audio: cannot open the sound device (%s), running muted\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_device = Device::Playback;
  return true;
}

void ClosePlayback() {
  if (g_device == Device::Playback) CloseDevice();
}

bool PlaybackOpen() { return g_device == Device::Playback; }

Mix_Chunk* Decode(const std::string& path) {
  if (!OpenDecoder()) return nullptr;
  return Mix_LoadWAV(path.c_str());
}

float ChunkSeconds(const Mix_Chunk* chunk) {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!chunk || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0) return 0;
  int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  if (frameBytes <= 0) return 0;
  // For 16-bit stereo at 44100 Hz a frame is 4 bytes, so 352800 bytes are 88200 frames, or 2 s.
  return static_cast<float>(static_cast<double>(chunk->alen) / frameBytes / frequency);
}

ClipData::~ClipData() {
  if (chunk) Mix_FreeChunk(chunk);
}

// The chunk returned stays owned by the clip: callers play it but must not free it.
Mix_Chunk* ChunkFor(AudioClip& clip) {
  auto* data = dynamic_cast<ClipData*>(clip.backendData.get());
  if (!data || !PlaybackOpen()) return nullptr;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (data->chunk && (data->frequency != frequency || data->format != format || data->channels != channels)) {
    Mix_FreeChunk(data->chunk);
    data->chunk = nullptr;
  }
  if (!data->chunk) {
    // The final 1 lets the mixer close the stream object; the WAV bytes stay in the clip for later
    // decodes. A failed load leaves the chunk null, so the next call tries again.
    data->chunk = data->wav.empty()
                      ? Mix_LoadWAV(data->path.c_str())
                      : Mix_LoadWAV_RW(SDL_RWFromConstMem(data->wav.data(), static_cast<int>(data->wav.size())), 1);
    data->frequency = frequency;
    data->format = format;
    data->channels = channels;
  }
  return data->chunk;
}

}  // namespace hl::mixer
