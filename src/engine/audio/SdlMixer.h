#pragma once
// Internal to the audio backends: the one SDL2_mixer device and clips decoded for it.
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hl::mixer {

// Opens the configured audio device for playing. False (and nothing held) when none opens.
bool OpenPlayback();
void ClosePlayback();
bool PlaybackOpen();

// Decodes a file into the open device's format. With no device open, a silent device on SDL's
// "dummy" driver is opened for decoding only, so lengths are known in recorder runs as well.
Mix_Chunk* Decode(const std::string& path);

// Seconds of sound in a chunk decoded for the current device.
float ChunkSeconds(const Mix_Chunk* chunk);

// What an AudioClip loaded from a file carries for SDL2_mixer.
struct ClipData : AudioClip::BackendData {
  ~ClipData() override;
  std::string path;
  std::vector<uint8_t> wav;  // a clip made in memory: its WAV image instead of a path
  Mix_Chunk* chunk = nullptr;  // kept only while a playback device is open
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
};

// The chunk to play on the current device: decoded again when the clip was decoded for another
// format or without a playback device. Null when the clip has no sound data.
Mix_Chunk* ChunkFor(AudioClip& clip);

}  // namespace hl::mixer
