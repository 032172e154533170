/*
 * Plays sounds as numbered voices, each tied to an emitter whose gain and pitch it follows. The
 * shared pool decides whether a voice may start and keeps the list, while two backends supply the
 * hooks: one counts time down without sound, the other drives OpenAL sources. A play request looks
 * the sound up, makes room if the pool is full, starts the voice through the backend and stores it
 * only on success. The regular step call retires finished voices in both backends. The factory
 * tries the device first and falls back to silence.
 */
#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/platform/log.h"

namespace engine {

namespace {

// The defaults leave a sound unchanged, which is what voices on emitter 0 get.
struct Emitter {
  double gain = 1, pitch = 1;
};

// Bookkeeping for one playing sound; the pool copies it by value, so the source index travels with
// it into the list.
struct Voice {
  VoiceId id = 0;
  SoundId sound = -1;
  EmitterId emitter = 0;
  bool loop = false;
  int priority = 0;
  double left = 0;  // silent backend: sound-steps still to play (seconds × 60)
  int source = -1;  // OpenAL backend: index into the source pool
};

// What both backends share: emitters, voices, and who gives way when the voices run out.
class VoicePool : public Audio {
 public:
  explicit VoicePool(Sounds& sounds) : sounds_(sounds) {}

  EmitterId create_emitter() override {
    const EmitterId e = next_emitter_++;
    emitters_[e] = Emitter{};
    return e;
  }
  void free_emitter(EmitterId e) override {
    // Emitter 0 stands for no emitter: without this return, freeing it would end every voice that
    // was played without one.
    if (e == 0) return;
    // Runs backwards because ending a voice erases it from the list; going forwards would skip the
    // one that slides into its place.
    for (std::size_t i = voices_.size(); i-- > 0;)
      if (voices_[i].emitter == e) end_voice(i);
    emitters_.erase(e);
  }
  void set_emitter_gain(EmitterId e, double gain) override {
    auto it = emitters_.find(e);
    if (it == emitters_.end()) return;
    // Negative gains are stored as 0, then pushed at once to the voices already playing on this
    // emitter.
    it->second.gain = std::max(0.0, gain);
    for (Voice& v : voices_)
      if (v.emitter == e) apply(v);
  }
  void set_emitter_pitch(EmitterId e, double pitch) override {
    auto it = emitters_.find(e);
    if (it == emitters_.end()) return;
    it->second.pitch = std::max(0.0, pitch);
    for (Voice& v : voices_)
      if (v.emitter == e) apply(v);
  }
  double emitter_gain(EmitterId e) const override { return emitter(e).gain; }
  double emitter_pitch(EmitterId e) const override { return emitter(e).pitch; }

  VoiceId play_on(EmitterId e, SoundId sound, bool loop, int priority) override {
    const SoundInfo* info = sounds_.info(sound);
    if (!info) return 0;
    // An emitter that is unknown or already freed does not stop the sound; it plays at the default
    // gain and pitch.
    if (e != 0 && !emitters_.count(e)) e = 0;
    // Finished voices go first, so a live one is cut off only when the pool is full of voices
    // still sounding.
    if (static_cast<int>(voices_.size()) >= capacity()) reap();
    if (static_cast<int>(voices_.size()) >= capacity()) {
      // The lowest priority gives way, the oldest first among equals; never to a lower one.
      std::size_t weakest = 0;
      // The strict comparison keeps the earliest of equals. With priorities 5, 3, 3 the second
      // voice is picked: a newcomer of priority 3 replaces it, while one of priority 2 is refused
      // with 0.
      for (std::size_t i = 1; i < voices_.size(); ++i)
        if (voices_[i].priority < voices_[weakest].priority) weakest = i;
      if (voices_[weakest].priority > priority) return 0;
      end_voice(weakest);
    }
    Voice v;
    v.id = next_voice_++;
    v.sound = sound;
    v.emitter = e;
    v.loop = loop;
    v.priority = priority;
    v.left = info->seconds * 60;
    // A refused start returns 0, an id no voice has because numbering begins at 1. The number
    // already taken is not reused.
    if (!start(v, *info)) return 0;
    voices_.push_back(v);  // in starting order, so the front is the oldest
    return v.id;
  }
  void stop_sound(SoundId sound) override {
    for (std::size_t i = voices_.size(); i-- > 0;)
      if (voices_[i].sound == sound) end_voice(i);
  }
  void stop_voice(VoiceId voice) override {
    for (std::size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].id == voice) {
        end_voice(i);
        return;
      }
  }
  void stop_all() override {
    while (!voices_.empty()) end_voice(voices_.size() - 1);
  }
  bool is_playing(SoundId sound) const override {
    // Asks the backend as well as the list, since a voice may have finished but not yet been
    // reaped.
    for (const Voice& v : voices_)
      if (v.sound == sound && sounding(v)) return true;
    return false;
  }
  bool voice_playing(VoiceId voice) const override {
    const Voice* v = find(voice);
    return v && sounding(*v);
  }
  Sounds& sounds() override { return sounds_; }

 protected:
  const Emitter& emitter(EmitterId e) const {
    static const Emitter none;
    auto it = emitters_.find(e);
    // Emitter 0 is never in the map, so its voices reach the shared default here.
    return it == emitters_.end() ? none : it->second;
  }
  const Voice* find(VoiceId voice) const {
    for (const Voice& v : voices_)
      if (v.id == voice) return &v;
    return nullptr;
  }
  // Release comes before the erase, as the backend still needs the voice's source index. Later
  // indices shift down by one, and pointers from find no longer hold.
  void end_voice(std::size_t i) {
    release(voices_[i]);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  virtual int capacity() const { return kVoices; }
  virtual bool start(Voice& v, const SoundInfo& info) = 0;
  virtual void apply(Voice& v) = 0;  // the emitter's gain and pitch reach the voice
  virtual void release(Voice& v) = 0;
  virtual bool sounding(const Voice& v) const = 0;
  // Frees the voices that have come to their end.
  void reap() {
    for (std::size_t i = voices_.size(); i-- > 0;)
      if (!sounding(voices_[i])) end_voice(i);
  }

  // Held by reference, so the sounds must outlive this object.
  Sounds& sounds_;
  std::map<EmitterId, Emitter> emitters_;
  std::vector<Voice> voices_;
  EmitterId next_emitter_ = 1;
  VoiceId next_voice_ = 1;
};

// Keeps the behaviour in steps of 1/60 s and makes no sound.
class SilentAudio final : public VoicePool {
 public:
  using VoicePool::VoicePool;
  bool silent() const override { return true; }

  void step() override {
    for (std::size_t i = voices_.size(); i-- > 0;) {
      Voice& v = voices_[i];
      // A sound at pitch p lasts ceil(seconds × 60 / p) steps.
      v.left -= emitter(v.emitter).pitch;
      // The small tolerance absorbs rounding left by repeated subtraction. A 0.5 s sound starts at
      // 30; at pitch 0.7 it has 0.6 left after 42 steps and ends on the 43rd.
      if (v.left > 1e-9) continue;
      const SoundInfo* info = sounds_.info(v.sound);
      // A loop adds whole lengths to the overshoot instead of resetting, so it keeps its phase:
      // -0.1 becomes 29.9 for a 0.5 s sound. The length check keeps the inner loop from running
      // forever on an empty sound.
      if (v.loop && info && info->seconds > 0) {
        while (v.left <= 1e-9) v.left += info->seconds * 60;
      } else if (!v.loop) {
        end_voice(i);
      }
    }
  }
  double voice_pitch(VoiceId voice) const override {
    const Voice* v = find(voice);
    return v ? emitter(v->emitter).pitch : -1;
  }
  double voice_gain(VoiceId voice) const override {
    const Voice* v = find(voice);
    return v ? emitter(v->emitter).gain : -1;
  }

 private:
  bool start(Voice&, const SoundInfo&) override { return true; }
  void apply(Voice&) override {}
  void release(Voice&) override {}
  // Voices leave the list as soon as step ends them, so whatever is listed still sounds and reap
  // removes nothing here.
  bool sounding(const Voice&) const override { return true; }
};

// OpenAL Soft: one buffer per sound, made the first time it plays, and a fixed pool of sources.
class OpenAlAudio final : public VoicePool {
 public:
  OpenAlAudio(Sounds& sounds, ALCdevice* device, ALCcontext* context)
      : VoicePool(sounds), device_(device), context_(context) {
    for (int i = 0; i < kVoices; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      // The driver may grant fewer sources than asked for; the pool then works with those it got.
      if (alGetError() != AL_NO_ERROR) break;
      // Sounds are not placed in space: no distance fall-off, no panning.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0);
      sources_.push_back(s);
      source_free_.push_back(true);
    }
  }
  ~OpenAlAudio() override {
    // Sources must let go of their buffers before the buffers can be deleted, and both need the
    // context still current, hence this order.
    stop_all();
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  bool silent() const override { return false; }
  bool usable() const { return !sources_.empty(); }

  void step() override { reap(); }
  double voice_pitch(VoiceId voice) const override { return read(voice, AL_PITCH); }
  double voice_gain(VoiceId voice) const override { return read(voice, AL_GAIN); }

 private:
  // One voice per source, so the pool's limit is the number actually granted.
  int capacity() const override { return static_cast<int>(sources_.size()); }

  bool start(Voice& v, const SoundInfo& info) override {
    const ALuint buffer = buffer_for(info);
    if (buffer == 0) return false;
    int slot = -1;
    for (std::size_t i = 0; i < source_free_.size() && slot < 0; ++i)
      if (source_free_[i]) slot = static_cast<int>(i);
    if (slot < 0) return false;
    const ALuint s = sources_[static_cast<std::size_t>(slot)];
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    v.source = slot;
    // Needs the source index set just above, and runs before playback so the first samples already
    // have the emitter's gain and pitch.
    apply(v);
    alSourcePlay(s);
    if (alGetError() != AL_NO_ERROR) {
      alSourcei(s, AL_BUFFER, 0);
      v.source = -1;
      return false;
    }
    // Marked as taken only once playback has begun, so a failed start leaves the slot free.
    source_free_[static_cast<std::size_t>(slot)] = false;
    return true;
  }
  void apply(Voice& v) override {
    if (v.source < 0) return;
    const Emitter& e = emitter(v.emitter);
    const ALuint s = sources_[static_cast<std::size_t>(v.source)];
    alSourcef(s, AL_GAIN, static_cast<ALfloat>(e.gain));
    // OpenAL refuses a pitch of 0; the slowest the game asks for is far above this.
    alSourcef(s, AL_PITCH, static_cast<ALfloat>(std::max(0.001, e.pitch)));
  }
  void release(Voice& v) override {
    if (v.source < 0) return;
    const ALuint s = sources_[static_cast<std::size_t>(v.source)];
    // Stopped first, because OpenAL refuses to change the buffer of a playing source.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    source_free_[static_cast<std::size_t>(v.source)] = true;
    v.source = -1;
  }
  bool sounding(const Voice& v) const override {
    if (v.source < 0) return false;
    // Starts as stopped, so a failed query counts as a finished voice.
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[static_cast<std::size_t>(v.source)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_INITIAL;
  }
  // Reports what the source really holds, or -1 without a voice. An emitter pitch of 0 therefore
  // reads as about 0.001 here, but as 0 in the silent backend.
  double read(VoiceId voice, ALenum what) const {
    const Voice* v = find(voice);
    if (!v || v->source < 0) return -1;
    ALfloat value = -1;
    alGetSourcef(sources_[static_cast<std::size_t>(v->source)], what, &value);
    return value;
  }

  ALuint buffer_for(const SoundInfo& info) {
    auto it = buffers_.find(info.index);
    if (it != buffers_.end()) return it->second;
    // Samples are clamped before scaling, so loud ones flatten instead of wrapping: 1.5 gives
    // 32767, 0.5 gives 16384.
    std::vector<std::int16_t> pcm(info.samples.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(info.samples[i], -1.0f, 1.0f) * 32767));
    // OpenAL wants at least one sample.
    if (pcm.empty()) pcm.push_back(0);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), Sounds::kSampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    // Only a filled buffer is remembered; after a failure the next play tries again.
    buffers_[info.index] = buffer;
    return buffer;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> sources_;
  std::vector<bool> source_free_;
  std::unordered_map<SoundId, ALuint> buffers_;
};

std::unique_ptr<Audio> open_device(Sounds& sounds) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // Clears any earlier error, which the constructor would otherwise take for a failure of its
  // first source.
  alGetError();
  auto audio = std::make_unique<OpenAlAudio>(sounds, device, context);
  // Dropping the object here also destroys the context and closes the device, through its
  // destructor.
  if (!audio->usable()) return nullptr;
  return audio;
}

}  // namespace

// Never returns null: any failure to open the device ends in the silent backend.
std::unique_ptr<Audio> make_audio(AudioKind kind, Sounds& sounds) {
  if (kind == AudioKind::Device) {
    if (auto audio = open_device(sounds)) return audio;
    log_warning("no audio device: running without sound");
  }
  return std::make_unique<SilentAudio>(sounds);
}

}  // namespace engine
