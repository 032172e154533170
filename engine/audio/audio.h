#pragma once
// Sounds by index and name, made by code at start-up from data/sounds/sounds.json, played on
// emitters whose gain and pitch also reach what is already playing on them. Two backends:
// OpenAL Soft, and a silent one that keeps the same behaviour in steps (a sound plays for its
// length, loops until stopped), used headless, in tests and when no device opens.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SoundId = int;    // the game's sound index (snd_chime = 23, ...)
using EmitterId = int;  // 0 = none
using VoiceId = int;    // one playing sound; 0 = none

struct SoundInfo {
  std::string name;
  SoundId index = -1;
  bool music = false;
  double seconds = 0;           // length
  std::vector<float> samples;   // mono PCM at kSampleRate
};

class Sounds {
 public:
  static constexpr int kSampleRate = 22050;
  // Loads the table and synthesizes every sound. Throws std::runtime_error naming the file and
  // the fault for a broken table.
  void load_table(const std::string& path);
  void add(SoundInfo info);
  SoundId find(const std::string& name) const;  // -1 if none
  const SoundInfo* info(SoundId index) const;
  const std::vector<SoundId>& indices() const { return order_; }

 private:
  std::unordered_map<SoundId, SoundInfo> sounds_;
  std::unordered_map<std::string, SoundId> by_name_;
  std::vector<SoundId> order_;
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual bool silent() const = 0;

  virtual EmitterId create_emitter() = 0;
  virtual void free_emitter(EmitterId e) = 0;  // stops what plays on it
  virtual void set_emitter_gain(EmitterId e, double gain) = 0;
  virtual void set_emitter_pitch(EmitterId e, double pitch) = 0;
  virtual double emitter_gain(EmitterId e) const = 0;
  virtual double emitter_pitch(EmitterId e) const = 0;

  // Plays on an emitter (0 = without one); a higher priority wins when voices run out.
  virtual VoiceId play_on(EmitterId e, SoundId sound, bool loop, int priority) = 0;
  VoiceId play(SoundId sound, bool loop, int priority) { return play_on(0, sound, loop, priority); }
  virtual void stop_sound(SoundId sound) = 0;  // every voice of that sound
  virtual void stop_voice(VoiceId voice) = 0;
  virtual void stop_all() = 0;
  virtual bool is_playing(SoundId sound) const = 0;
  // Advances the silent backend's clocks by one step (1/60 s); the OpenAL one reaps voices.
  virtual void step() = 0;

  virtual Sounds& sounds() = 0;

  // What a playing voice is heard at: its emitter's pitch and gain as applied to it (the OpenAL
  // backend reads them back from the voice's source); -1 once the voice has ended.
  virtual double voice_pitch(VoiceId voice) const { (void)voice; return -1; }
  virtual double voice_gain(VoiceId voice) const { (void)voice; return -1; }
  virtual bool voice_playing(VoiceId voice) const { (void)voice; return false; }
  static constexpr int kVoices = 32;  // voices that can sound at once
};

enum class AudioKind { Device, Silent };
// Device falls back to Silent (with one log line) when no device opens.
std::unique_ptr<Audio> make_audio(AudioKind kind, Sounds& sounds);

}  // namespace engine
