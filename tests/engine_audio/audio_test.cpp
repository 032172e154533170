// Sounds made from the table, and both audio backends: lengths in steps, loops, stopping,
// voices giving way by priority, emitters reaching what already plays on them.
#include "engine/audio/audio.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace {

using engine::Audio;
using engine::AudioKind;
using engine::SoundId;
using engine::SoundInfo;
using engine::Sounds;

// Drives the sound table and the two backends through their public calls. The table tests share
// one Sounds loaded from the game's own JSON, while the fault tests write small broken tables to a
// temporary file. The backend tests fill a Sounds with flat samples of known length first and then
// hand it to make_audio, so results can be worked out by hand. Time in the silent tests passes
// through step() alone, which makes their lengths exact counts. A voice id of 0 means nothing was
// started.
const std::string kTable = std::string(YORVA_SOURCE_DATA_DIR) + "/sounds/sounds.json";

// A sound of exactly `steps` sixtieths of a second.
SoundInfo sound_of_steps(const std::string& name, SoundId index, int steps) {
  SoundInfo s;
  s.name = name;
  s.index = index;
  // Multiplying before dividing by 60 rounds once for the whole sound, not once for each step.
  s.samples.assign(static_cast<std::size_t>(steps) * Sounds::kSampleRate / 60, 0.1f);
  // Set from the step count and not measured from the samples, so the two must be changed
  // together.
  s.seconds = steps / 60.0;
  return s;
}

// Steps the backend until the sound stops (or `limit` steps) and says how many it took.
int steps_until_silent(Audio& audio, SoundId sound, int limit = 10000) {
  int n = 0;
  // Asks about the sound, not one voice: a second voice of the same sound would lengthen the
  // count. A loop never falls silent by itself, so it returns `limit`; a sound that isn't playing
  // returns 0.
  while (audio.is_playing(sound) && n < limit) {
    audio.step();
    ++n;
  }
  return n;
}

// ---- the table ----------------------------------------------------------------------------------

class SoundTable : public ::testing::Test {
 protected:
  // Loaded once for the suite and shared by its tests, so a test must only read the table. One
  // that changed it would affect whichever test ran next.
  static void SetUpTestSuite() {
    table_ = new Sounds;
    table_->load_table(kTable);
  }
  static void TearDownTestSuite() {
    delete table_;
    table_ = nullptr;
  }
  static Sounds* table_;
};
Sounds* SoundTable::table_ = nullptr;

TEST_F(SoundTable, NamedSoundsHaveTheGameIndices) {
  struct Fixed {
    const char* name;
    SoundId index;
  };
  const Fixed fixed[] = {
      {"snd_mus_intro", 0},      {"snd_mus_tut", 1},       {"snd_mus_even", 2},
      {"snd_mus_odd", 3},        {"snd_mus_boss", 4},      {"snd_mus_hub", 6},
      {"snd_enem2", 10},         {"snd_thud1", 16},        {"snd_thud2", 17},
      {"snd_hurt", 18},          {"snd_death", 19},        {"snd_enemhit", 20},
      {"snd_pop", 21},           {"snd_enem_charge", 22},  {"snd_chime", 23},
      {"snd_roar", 24},          {"snd_rival_jump", 25},   {"snd_rival_jump_sm", 26},
      {"snd_vuln3", 27},         {"snd_vuln2", 28},        {"snd_levelwon", 29},
      {"snd_stageend2", 30},     {"snd_enemshot", 32},     {"snd_burst", 33},
      {"snd_warp", 38},          {"snd_stick", 39},        {"snd_fireb", 40},
      {"snd_toggleon", 41},      {"snd_toggleoff", 42},    {"snd_refuse", 44},
      {"snd_snake_boost", 46},   {"snd_snake_engine", 47},
  };
  // Checked both ways, name to index and index to entry, so the two lookups cannot disagree. The
  // ASSERT stops before a null entry is read.
  for (const Fixed& f : fixed) {
    EXPECT_EQ(table_->find(f.name), f.index) << f.name;
    const SoundInfo* info = table_->info(f.index);
    ASSERT_NE(info, nullptr) << f.name;
    EXPECT_EQ(info->name, f.name);
  }
  // Played by number where the game gives no name.
  for (SoundId unnamed : {35, 36, 43, 45, 48}) EXPECT_NE(table_->info(unnamed), nullptr) << unnamed;
  EXPECT_EQ(table_->find("snd_nothing"), -1);
  EXPECT_EQ(table_->info(9999), nullptr);
}

TEST_F(SoundTable, EveryNameTheGamePlaysIsThere) {
  // These need only exist: find gives -1 for an unknown name, so any index from 0 up will do, and
  // they may be renumbered freely.
  for (const char* name :
       {"snd_jump1", "snd_jump2", "snd_throw", "snd_throw_weak", "snd_throw_upgraded", "snd_boomoo",
        "snd_gateshine", "snd_gateshine_hub", "snd_mus_ending"})
    EXPECT_GE(table_->find(name), 0) << name;
}

TEST_F(SoundTable, SoundsAreAudibleAndInRange) {
  std::set<std::string> names;
  for (SoundId id : table_->indices()) {
    const SoundInfo* s = table_->info(id);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(names.insert(s->name).second) << s->name;
    ASSERT_FALSE(s->samples.empty()) << s->name;
    EXPECT_NEAR(s->seconds, static_cast<double>(s->samples.size()) / Sounds::kSampleRate, 1e-9);
    float peak = 0;
    double energy = 0;
    for (float v : s->samples) {
      // Must come before the peak: std::max(peak, NaN) keeps the old peak, so a NaN would slip
      // past the range check below.
      ASSERT_TRUE(std::isfinite(v)) << s->name;
      peak = std::max(peak, std::fabs(v));
      energy += static_cast<double>(v) * v;
    }
    EXPECT_LE(peak, 1.0f) << s->name;
    // The root mean square, so one loud click does not count as audible: a single full-scale
    // sample among 20000 silent ones gives about 0.007 and fails.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s->samples.size())), 0.01) << s->name;
    if (s->music) {
      EXPECT_GE(s->seconds, 8.0) << s->name;
      EXPECT_LE(s->seconds, 16.0) << s->name;
    } else {
      EXPECT_LE(s->seconds, 3.0) << s->name;
    }
  }
  for (const char* music : {"snd_mus_hub", "snd_mus_tut", "snd_mus_odd", "snd_mus_even",
                            "snd_mus_boss", "snd_mus_intro", "snd_mus_ending"})
    EXPECT_TRUE(table_->info(table_->find(music))->music) << music;
}

TEST_F(SoundTable, SynthesisIsTheSameEveryTime) {
  // A second, separate load must give equal samples with no tolerance, so noise in a recipe cannot
  // depend on the clock or on a seed that changes between loads.
  Sounds again;
  again.load_table(kTable);
  for (SoundId id : table_->indices())
    EXPECT_EQ(again.info(id)->samples, table_->info(id)->samples) << table_->info(id)->name;
}

TEST(SoundTableFaults, BrokenTablesNameTheFileAndTheEntry) {
  // The process id keeps test runs going on at the same time from overwriting each other's file.
  const std::string path = std::filesystem::temp_directory_path() /
                           ("yorva-sounds-" + std::to_string(::getpid()) + ".json");
  // A valid recipe, so that a case using it has its fault elsewhere in the entry and the expected
  // message can't come from the sound itself.
  const std::string ok_recipe = R"({"layers": [{"wave": "sine", "f0": 440, "dur": 0.1}]})";
  struct Case {
    std::string text;
    std::string says;  // besides the path
  };
  // `says` is a fragment, so the rest of a message may be reworded. Entries are counted from 0 and
  // carry their name in brackets, except where the name is what is missing. For a duplicate, the
  // later entry is the one blamed.
  const Case cases[] = {
      {"[{\"name\": \"snd_a\", ", "parse"},
      {R"({"name": "snd_a"})", "not a list"},
      {R"([{"index": 3, "recipe": )" + ok_recipe + "}]", "entry 0: 'name' is missing"},
      {R"([{"name": "snd_a", "recipe": )" + ok_recipe + "}]", "entry 0 (snd_a): 'index'"},
      {R"([{"name": "snd_a", "index": 1, "recipe": )" + ok_recipe + R"(},
           {"name": "snd_b", "index": 1, "recipe": )" + ok_recipe + "}]",
       "entry 1 (snd_b): index 1 is also snd_a's"},
      {R"([{"name": "snd_a", "index": 1, "recipe": )" + ok_recipe + R"(},
           {"name": "snd_a", "index": 2, "recipe": )" + ok_recipe + "}]",
       "entry 1 (snd_a): the name is used twice"},
      {R"([{"name": "snd_a", "index": 1, "recipe": {"layers": [{"wave": "sinus", "f0": 1, "dur": 1}]}}])",
       "entry 0 (snd_a): unknown wave 'sinus'"},
      {R"([{"name": "snd_a", "index": 1, "recipe": {"layers": [{"wave": "sine", "f0": 440, "dur": -1}]}}])",
       "entry 0 (snd_a): 'dur'"},
      {R"([{"name": "snd_a", "index": 1, "recipe": {"layers": [{"wave": "sine", "f0": 440, "dur": 1, "gian": 1}]}}])",
       "entry 0 (snd_a): unknown layer key 'gian'"},
      {R"([{"name": "snd_a", "index": 1, "recipe": {}}])", "entry 0 (snd_a): the recipe has neither"},
      {R"([{"name": "snd_a", "index": 1, "music": "yes", "recipe": )" + ok_recipe + "}]",
       "entry 0 (snd_a): 'music'"},
      {R"([{"name": "snd_m", "index": 1, "recipe": {"music": {"bpm": 100, "root": 60, "chords": [9]}}}])",
       "entry 0 (snd_m): a chord"},
  };
  for (const Case& c : cases) {
    // The stream is a temporary: it closes at the end of this statement, so the text is on disk
    // before load_table opens the file. Opening it again cuts off the previous case's text.
    std::ofstream(path) << c.text;
    Sounds s;
    try {
      s.load_table(path);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
    // Nothing of a broken table is kept.
    EXPECT_TRUE(s.indices().empty());
  }
  std::filesystem::remove(path);
  Sounds s;
  EXPECT_THROW(s.load_table(path), std::runtime_error);  // gone
}

// ---- the silent backend -----------------------------------------------------------------------

class SilentAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    sounds_.add(sound_of_steps("snd_half", 1, 30));
    sounds_.add(sound_of_steps("snd_tick", 2, 6));
    sounds_.add(sound_of_steps("snd_odd", 3, 7));
    audio_ = engine::make_audio(AudioKind::Silent, sounds_);
  }
  // Declared before audio_, so it is destroyed after it: whatever the backend still refers to in
  // the table lasts as long as the backend.
  Sounds sounds_;
  std::unique_ptr<Audio> audio_;
};

TEST_F(SilentAudio, ASoundPlaysForItsLengthInStepsAtItsEmittersPitch) {
  struct Case {
    SoundId sound;
    double pitch;
    int steps;  // ceil(seconds × 60 / pitch)
  };
  // A part of a step counts as a whole one: sound 3 has 7 steps, at pitch 2 that is 3.5, so it is
  // heard for 4. Slowing down stretches: 6 steps at pitch 0.25 take 24.
  const Case cases[] = {{1, 1, 30}, {1, 2, 15}, {1, 0.5, 60}, {3, 2, 4}, {3, 1, 7}, {2, 0.25, 24}};
  for (const Case& c : cases) {
    const auto e = audio_->create_emitter();
    audio_->set_emitter_pitch(e, c.pitch);
    const auto v = audio_->play_on(e, c.sound, false, 0);
    ASSERT_NE(v, 0);
    EXPECT_TRUE(audio_->voice_playing(v));
    EXPECT_EQ(steps_until_silent(*audio_, c.sound), c.steps) << c.sound << " at " << c.pitch;
    EXPECT_FALSE(audio_->voice_playing(v));
    audio_->free_emitter(e);
  }
  EXPECT_TRUE(audio_->silent());
}

TEST_F(SilentAudio, ALoopPlaysUntilStopped) {
  const auto loop = audio_->play(2, true, 0);
  const auto once = audio_->play(1, false, 0);
  // 600 steps are 100 rounds of the 6-step loop and far more than the 30 steps of the one played
  // once.
  for (int i = 0; i < 600; ++i) audio_->step();
  EXPECT_TRUE(audio_->is_playing(2));
  EXPECT_TRUE(audio_->voice_playing(loop));
  EXPECT_FALSE(audio_->voice_playing(once));
  audio_->stop_sound(2);
  EXPECT_FALSE(audio_->is_playing(2));

  const auto again = audio_->play(2, true, 0);
  audio_->step();
  audio_->stop_voice(again);
  EXPECT_FALSE(audio_->is_playing(2));
}

TEST_F(SilentAudio, StopSoundEndsEveryVoiceOfItAndStopAllEndsEverything) {
  const auto e = audio_->create_emitter();
  // Sound 1 plays on an emitter and also without one, looped and once, so stop_sound has to find
  // both kinds. Sound 2 shows that it stops nothing else.
  audio_->play_on(e, 1, true, 0);
  audio_->play(1, false, 0);
  audio_->play(2, true, 3);
  audio_->stop_sound(1);
  EXPECT_FALSE(audio_->is_playing(1));
  EXPECT_TRUE(audio_->is_playing(2));
  audio_->play_on(e, 3, true, 0);
  audio_->stop_all();
  for (SoundId s : {1, 2, 3}) EXPECT_FALSE(audio_->is_playing(s)) << s;
  // The emitter outlives stop_all.
  EXPECT_NE(audio_->play_on(e, 1, false, 0), 0);
  // Freeing an emitter ends what plays on it at once: no step comes before the check.
  audio_->free_emitter(e);
  EXPECT_FALSE(audio_->is_playing(1));
}

TEST_F(SilentAudio, EmitterPitchAndGainReachASoundAlreadyPlaying) {
  const auto e = audio_->create_emitter();
  audio_->set_emitter_gain(e, 0.5);
  const auto v = audio_->play_on(e, 1, false, 0);
  // The same sound without the emitter, to show that the changes follow the emitter and not the
  // sound.
  const auto other = audio_->play(1, false, 0);
  for (int i = 0; i < 10; ++i) audio_->step();
  audio_->set_emitter_pitch(e, 0.5);
  audio_->set_emitter_gain(e, 0.25);
  EXPECT_DOUBLE_EQ(audio_->emitter_pitch(e), 0.5);
  EXPECT_DOUBLE_EQ(audio_->emitter_gain(e), 0.25);
  EXPECT_DOUBLE_EQ(audio_->voice_pitch(v), 0.5);
  EXPECT_DOUBLE_EQ(audio_->voice_gain(v), 0.25);
  EXPECT_DOUBLE_EQ(audio_->voice_pitch(other), 1.0);  // not on the emitter
  // 20 of its 30 steps were left: at half speed they take 40.
  int n = 0;
  while (audio_->voice_playing(v)) {
    audio_->step();
    ++n;
  }
  EXPECT_EQ(n, 40);
  // An ended voice reads -1, which no voice playing here has as its pitch.
  EXPECT_EQ(audio_->voice_pitch(v), -1);
}

TEST_F(SilentAudio, WhenVoicesRunOutTheLowestPriorityOldestGivesWay) {
  std::vector<engine::VoiceId> voices;
  // Loops, so that no place comes free by itself. The first four have priority 1 and the rest 2;
  // the indices used below need kVoices to be above 10.
  for (int i = 0; i < Audio::kVoices; ++i) voices.push_back(audio_->play(2, true, i < 4 ? 1 : 2));
  // Lower than all: dropped.
  EXPECT_EQ(audio_->play(1, false, 0), 0);
  EXPECT_FALSE(audio_->is_playing(1));
  // Equal to the lowest: the oldest of those gives way.
  const auto a = audio_->play(1, false, 1);
  EXPECT_NE(a, 0);
  EXPECT_FALSE(audio_->voice_playing(voices[0]));
  EXPECT_TRUE(audio_->voice_playing(voices[1]));
  // `a` also has priority 1 now but is newer than voices[1], so age decides between them. The
  // newcomer's priority 5 gets it in, but the one to go is still the lowest.
  const auto b = audio_->play(3, false, 5);
  EXPECT_NE(b, 0);
  EXPECT_FALSE(audio_->voice_playing(voices[1]));
  EXPECT_TRUE(audio_->voice_playing(voices[2]));
  // A finished voice frees its place.
  audio_->stop_voice(voices[10]);
  // Priority 0 was refused while all places were taken; with one free it gets in and nobody has to
  // give way.
  EXPECT_NE(audio_->play(1, false, 0), 0);
  EXPECT_TRUE(audio_->voice_playing(voices[2]));
}

TEST_F(SilentAudio, UnknownSoundsAndEmittersAreHarmless) {
  EXPECT_EQ(audio_->play(777, false, 0), 0);
  // Setting an unknown emitter creates nothing: the 3 is not kept, and the pitch reads as the
  // default 1.
  audio_->set_emitter_pitch(99, 3);
  EXPECT_DOUBLE_EQ(audio_->emitter_pitch(99), 1.0);
  audio_->free_emitter(99);
  audio_->stop_voice(12345);
  const auto v = audio_->play_on(99, 2, false, 0);  // a freed or unknown emitter: none
  EXPECT_DOUBLE_EQ(audio_->voice_pitch(v), 1.0);
}

// ---- the OpenAL backend -----------------------------------------------------------------------

class DeviceAudio : public ::testing::Test {
 protected:
  // The final 0 in setenv keeps a driver already chosen in the environment. It has to be set
  // before make_audio opens the device.
  void SetUp() override {
    // A real OpenAL device that plays into nothing (ctest sets this as well).
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    sounds_.add(sound_of_steps("snd_long", 1, 120));
    sounds_.add(sound_of_steps("snd_short", 2, 6));
    audio_ = engine::make_audio(AudioKind::Device, sounds_);
    // make_audio falls back to the silent backend instead of failing, so without this check the
    // tests would pass or fail on the wrong backend.
    if (audio_->silent()) GTEST_SKIP() << "OpenAL opened no device";
  }
  Sounds sounds_;
  std::unique_ptr<Audio> audio_;
};

TEST_F(DeviceAudio, EmitterPitchAndGainReachTheSourceOfAVoiceAlreadyPlaying) {
  const auto e = audio_->create_emitter();
  audio_->set_emitter_pitch(e, 0.9);
  const auto v = audio_->play_on(e, 1, true, 0);
  const auto other = audio_->play(1, true, 0);
  ASSERT_NE(v, 0);
  // Near, not equal, because OpenAL keeps a source's pitch and gain as floats: 0.9 as a float is
  // off by about 2.4e-8.
  EXPECT_NEAR(audio_->voice_pitch(v), 0.9, 1e-6);
  audio_->set_emitter_pitch(e, 0.6);
  audio_->set_emitter_gain(e, 0.3);
  EXPECT_NEAR(audio_->voice_pitch(v), 0.6, 1e-6);
  EXPECT_NEAR(audio_->voice_gain(v), 0.3, 1e-6);
  EXPECT_NEAR(audio_->voice_pitch(other), 1.0, 1e-6);
  audio_->step();
  EXPECT_TRUE(audio_->is_playing(1));
  // The voice is a loop, so only freeing its emitter can have ended it; the loop without an
  // emitter plays on.
  audio_->free_emitter(e);
  EXPECT_FALSE(audio_->voice_playing(v));
  EXPECT_TRUE(audio_->voice_playing(other));
  audio_->stop_all();
  EXPECT_FALSE(audio_->is_playing(1));
}

TEST_F(DeviceAudio, LoopsHoldTheirSourcesAndPriorityDecidesWhoGetsOne) {
  std::vector<engine::VoiceId> voices;
  for (int i = 0; i < Audio::kVoices; ++i) voices.push_back(audio_->play(1, true, 1));
  // Every source is held by a loop of priority 1: a 0 is turned away, while an equal 1 takes the
  // place of the oldest.
  EXPECT_EQ(audio_->play(2, false, 0), 0);
  const auto v = audio_->play(2, false, 1);
  EXPECT_NE(v, 0);
  EXPECT_FALSE(audio_->voice_playing(voices[0]));
  EXPECT_TRUE(audio_->voice_playing(voices[1]));
  audio_->stop_sound(1);
  EXPECT_FALSE(audio_->is_playing(1));
}

// Without a device the game still runs, silently, after one line in the log. Run in a fresh
// process: OpenAL reads its driver list once.
TEST(NoDevice, FallsBackToSilentWithOneLogLine) {
  // The threadsafe style starts the test program again for the child instead of only forking, so
  // no driver list read by an earlier test is carried over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The verdict travels in the exit code, since a failed expectation inside the child would not
  // count in the parent. The log is cleared first so that only lines from make_audio are counted,
  // and exactly one must match.
  EXPECT_EXIT(
      {
        ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        engine::clear_log_lines();
        Sounds sounds;
        auto audio = engine::make_audio(AudioKind::Device, sounds);
        int lines = 0;
        for (const std::string& l : engine::log_lines())
          lines += l == "no audio device: running without sound";
        std::exit(audio->silent() && lines == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
