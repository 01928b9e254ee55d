/*
 * Ties voice ids to SDL2_mixer channels. Play takes an idle channel and notes the id in
 * channelOwner_; most later calls go through Live, which accepts a voice only while it owns its
 * channel and that channel is active. A voice that ends by itself is cleared away by Update, or by
 * Play when its channel is taken again. Update has to run every frame, since it also advances
 * positions and restarts looping voices after a seek.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SdlMixer.h"

namespace hl {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64; values outside 0..1 are clamped first.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
  if (!mixer::OpenPlayback()) return nullptr;
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  // Sized by what the mixer really allocated, so an index into channelOwner_ is a valid channel
  // number.
  backend->channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  // Channels are halted before the samples they read are freed, and the voices let go of their
  // clips while the mixer is still open.
  Mix_HaltChannel(-1);
  for (auto& [id, v] : voices_) FreeTail(v);
  voices_.clear();
  mixer::ClosePlayback();
}

const SdlAudioBackend::Voice* SdlAudioBackend::Live(int voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  int ch = it->second.channel;
  if (ch < 0 || ch >= static_cast<int>(channelOwner_.size()) || channelOwner_[ch] != voice) return nullptr;
  // Mix_Playing also counts a paused channel as playing, so a paused voice stays live and can be
  // resumed, sought or stopped.
  return Mix_Playing(ch) ? &it->second : nullptr;
}

// Asks the mixer which channel is idle rather than looking at channelOwner_, so a channel can be
// returned while its ended voice is still listed. When all are busy the pool doubles, 32, 64, 128,
// 256, and then -1 is returned.
int SdlAudioBackend::FreeChannel() {
  for (;;) {
    for (int ch = 0; ch < static_cast<int>(channelOwner_.size()); ++ch)
      if (!Mix_Playing(ch)) return ch;
    if (static_cast<int>(channelOwner_.size()) >= kMaxChannels) return -1;
    channelOwner_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(channelOwner_.size()) * 2)), 0);
  }
}

int SdlAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  if (!clip) return 0;
  int id = nextVoice_++;
  Mix_Chunk* chunk = mixer::ChunkFor(*clip);
  int ch = chunk ? FreeChannel() : -1;
  if (ch < 0) return id;  // nothing to play (no samples, or every channel busy): the voice has ended
  // The previous voice ended but Update has not collected it yet. Its tail is freed here, while
  // the channel is idle and no longer reads it.
  if (int old = channelOwner_[ch]) {
    if (auto it = voices_.find(old); it != voices_.end()) FreeTail(it->second);
    voices_.erase(old);
  }
  Mix_Volume(ch, MixVolume(volume));  // before starting, so the first samples are at the right level
  // -1 repeats without end, 0 plays once. On failure the id has no entry in voices_, so it behaves
  // like a voice that already ended.
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return id;
  channelOwner_[ch] = id;
  Voice& v = voices_[id];
  v.clip = clip;
  v.channel = ch;
  v.loop = loop;
  return id;
}

void SdlAudioBackend::Stop(int voice) {
  // Only a live voice may halt the channel, which could by now belong to another voice. The entry
  // itself is dropped either way.
  if (Live(voice)) {
    int ch = voices_[voice].channel;
    Mix_HaltChannel(ch);
    channelOwner_[ch] = 0;
  }
  if (auto it = voices_.find(voice); it != voices_.end()) FreeTail(it->second);
  voices_.erase(voice);
}

void SdlAudioBackend::FreeTail(Voice& v) {
  // A view made by Mix_QuickLoad_RAW does not own its samples: freeing it leaves the clip's alone.
  if (v.tail) Mix_FreeChunk(v.tail);
  v.tail = nullptr;
}

// The remaining samples are wrapped in a second chunk, the tail, and started on the same channel
// in place of the whole clip.
void SdlAudioBackend::Seek(int voice, float seconds) {
  const Voice* live = Live(voice);
  if (!live) return;
  Voice& v = voices_[voice];
  Mix_Chunk* chunk = mixer::ChunkFor(*v.clip);
  if (!chunk) return;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  Uint32 frame = static_cast<Uint32>(channels * (SDL_AUDIO_BITSIZE(format) / 8));
  if (frame == 0 || frequency <= 0) return;
  double length = v.clip->Length();
  double at = std::clamp<double>(seconds, 0, length);
  // Whole frames first, then bytes, so the cut never falls inside a frame. At 44100 Hz in 16-bit
  // stereo a frame is 4 bytes, and 1.5 s gives 66150 * 4 = 264600.
  Uint32 offset = static_cast<Uint32>(at * frequency) * frame;
  if (offset >= chunk->alen) offset = chunk->alen - chunk->alen % frame;
  // The channel may be playing an earlier tail, so it has to stop before that tail is freed.
  Mix_HaltChannel(v.channel);
  FreeTail(v);
  v.position = at;
  if (offset >= chunk->alen) return;  // at the very end: nothing left to sound
  v.tail = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
  if (!v.tail) return;
  // Played once even for a looping voice: repeating the tail would loop only the end of the clip.
  // Update starts the full clip afterwards.
  Mix_PlayChannel(v.channel, v.tail, 0);
  // Starting a chunk clears the channel's pause, so a paused voice must be paused again.
  if (v.paused) Mix_Pause(v.channel);
}

void SdlAudioBackend::Pause(int voice) {
  if (const Voice* v = Live(voice)) {
    Mix_Pause(v->channel);
    voices_[voice].paused = true;
  }
}

void SdlAudioBackend::Resume(int voice) {
  if (const Voice* v = Live(voice)) {
    Mix_Resume(v->channel);
    voices_[voice].paused = false;
  }
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
  if (const Voice* v = Live(voice)) Mix_Volume(v->channel, MixVolume(volume));
}

bool SdlAudioBackend::IsPlaying(int voice) const {
  const Voice* v = Live(voice);
  return v && !v->paused;
}

float SdlAudioBackend::Position(int voice) const {
  // Does not go through Live: a voice that has just ended still gives its last position until
  // Update or Play removes it, then 0.
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.f : static_cast<float>(it->second.position);
}

int SdlAudioBackend::ChannelOf(int voice) const {
  const Voice* v = Live(voice);
  return v ? v->channel : -1;
}

void SdlAudioBackend::Update(float dt) {
  if (dt < 0) dt = 0;
  for (auto it = voices_.begin(); it != voices_.end();) {
    // A looping voice that played the rest of its clip after a seek starts the whole clip again.
    if (it->second.tail && it->second.loop && channelOwner_[it->second.channel] == it->first &&
        !Mix_Playing(it->second.channel)) {
      // This must come before the Live check below, which would otherwise drop the looping voice
      // because its channel is idle.
      FreeTail(it->second);
      if (Mix_Chunk* chunk = mixer::ChunkFor(*it->second.clip)) Mix_PlayChannel(it->second.channel, chunk, -1);
      it->second.position = 0;
    }
    if (!Live(it->first)) {
      FreeTail(it->second);
      if (channelOwner_[it->second.channel] == it->first) channelOwner_[it->second.channel] = 0;
      it = voices_.erase(it);
      continue;
    }
    Voice& v = it->second;
    if (!v.paused) {
      v.position += dt;
      // Frame time and device time do not match exactly, so a one-shot is held at the clip's
      // length until its channel falls idle.
      if (!v.loop) v.position = std::min<double>(v.position, v.clip->Length());
    }
    ++it;
  }
}

const std::vector<AudioBackend::Record>& SdlAudioBackend::Records() const {
  // Static because a reference is returned, which must outlive the call.
  static const std::vector<Record> none;
  return none;
}

}  // namespace hl
