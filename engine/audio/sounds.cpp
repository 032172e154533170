/*
 * Turns a JSON table of recipes into mono float samples and keeps the results by index and by
 * name. load_table hands each entry to make_sound, which has parse_layer or parse_music turn the
 * recipe into Layer values, mixes them with render and scales the sum to a peak. A fault in a
 * recipe travels up as a TableError, and load_table adds the path and the entry to its text. The
 * finished sounds wait in a local list and go to Sounds::add only after the whole table has
 * passed, so a broken table changes nothing already stored. Noise seeds come from the sound index,
 * or from a music recipe's own seed.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr double kRate = Sounds::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;
// Every note ends with this fade, so cut-off notes and loop seams do not click (seconds).
constexpr double kDeclick = 0.004;

// Carries only the fault itself; a type of its own lets load_table catch it and put the path and
// entry in front.
struct TableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One sine period, looked up linearly: the whole table is made at start-up and std::sin per
// sample would be most of that time.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    // One entry more than a period, so that at() can read t_[i + 1] when i is 4095.
    for (int i = 0; i <= kSize; ++i) t_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
  }
  // Phase 0.0001 gives p = 0.4096, so the result lies 41% of the way from entry 0 to entry 1. A
  // phase of 1 or more would index past the table, which is why callers wrap theirs with floor.
  float at(double phase) const {  // phase in [0, 1)
    const double p = phase * kSize;
    const int i = static_cast<int>(p);
    const float f = static_cast<float>(p - i);
    return t_[i] + (t_[i + 1] - t_[i]) * f;
  }

 private:
  std::array<float, kSize + 1> t_{};
};

const SineTable& sine() {
  static const SineTable table;
  return table;
}

// Seeded by the sound's index, so every run makes the same noise.
class Noise {
 public:
  // Seed 0 gives state 1. The added 1 matters because the shifts and xors in next() would keep a
  // zero state at zero.
  explicit Noise(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
  // Dividing by 2^31 and taking off 1 maps the 32-bit state to -1 .. 1.
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }
  // Moves the state on by one step and returns a value in 0 .. n - 1; n must not be 0.
  std::uint32_t below(std::uint32_t n) {
    next();
    return s_ % n;
  }

 private:
  std::uint32_t s_;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Env { Exp, Linear, Flat };

// One tone or noise burst, timed from the start of its sound. parse_music sets only some fields
// and relies on these defaults for the rest, such as the Exp envelope of its bass, lead and drums.
struct Layer {
  Wave wave = Wave::Sine;
  double f0 = 440, f1 = -1;  // Hz; f1 < 0 = no glide
  bool linear_glide = false;
  double at = 0, dur = 0.1;  // seconds
  double gain = 0.5;
  double attack = 0.005;  // seconds
  Env env = Env::Exp;
  double cut = 0;  // one-pole low-pass corner in Hz, 0 = none
  double vib = 0, vib_depth = 0;  // Hz, semitones
  double duty = 0.5;              // square only
  std::vector<std::pair<double, double>> partials;  // (frequency ratio, gain); empty = {1, 1}
};

// Expects phase in [0, 1). The triangle runs from -1 at phase 0 to 1 at 0.5 and is back at 0 at
// 0.75. Noise ignores the phase and draws a new value per call, so each partial of a noise layer
// uses up one draw per sample.
float wave_at(Wave w, double phase, double duty, Noise& noise) {
  switch (w) {
    case Wave::Sine: return sine().at(phase);
    case Wave::Square: return phase < duty ? 0.8f : -0.8f;
    case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Saw: return static_cast<float>(2 * phase - 1) * 0.8f;
    case Wave::Noise: return noise.next();
  }
  return 0;
}

// Adds one layer into `out`, which grows to hold it.
void render(std::vector<float>& out, const Layer& L, Noise& noise) {
  // Times become whole samples: 0.1 s is 2205 of them. Start and length are rounded separately, so
  // a layer can end a sample away from where the rounded sum would put it.
  const std::size_t start = static_cast<std::size_t>(std::lround(L.at * kRate));
  const std::size_t n = static_cast<std::size_t>(std::lround(L.dur * kRate));
  if (n == 0) return;
  if (out.size() < start + n) out.resize(start + n, 0.0f);
  // At least one sample, which avoids dividing by zero; with an attack of 0 the first sample is
  // already at full level.
  const double attack_n = std::max(1.0, L.attack * kRate);
  const double declick_n = std::max(1.0, kDeclick * kRate);
  // Share of the gap to the input that the filter closes per sample: about 0.33 for a 1400 Hz
  // corner. With no corner it is 1 and the input passes unchanged.
  const double lp = L.cut > 0 ? 1 - std::exp(-kTwoPi * L.cut / kRate) : 1;
  // Falls to about 1% by the end of the layer.
  const double decay = std::exp(std::log(0.01) / static_cast<double>(n));
  const bool glide = L.f1 > 0 && L.f1 != L.f0;
  // Per-sample factor that takes f0 to f1 in n steps; both must be above 0.
  const double ratio = glide ? std::pow(L.f1 / L.f0, 1.0 / static_cast<double>(n)) : 1;
  const std::vector<std::pair<double, double>> one{{1.0, 1.0}};
  const auto& partials = L.partials.empty() ? one : L.partials;
  std::vector<double> phase(partials.size(), 0.0);
  double f = L.f0, level = 1, lp_state = 0, vib_phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double e = std::min(1.0, (i + 1) / attack_n);
    if (L.env == Env::Exp) e *= level;
    else if (L.env == Env::Linear) e *= 1 - static_cast<double>(i) / n;
    // Counts down to the layer's end: the last 88 samples or so ramp down, the final one to about
    // 1/88 of its level. This applies to every envelope, Flat included.
    e *= std::min(1.0, static_cast<double>(n - i) / declick_n);
    level *= decay;

    // Vibrato bends this copy, so f keeps following the plain glide. A depth of 12 semitones
    // swings between half and double the frequency.
    double freq = f;
    if (L.vib > 0) {
      freq *= std::pow(2.0, L.vib_depth / 12.0 * sine().at(vib_phase));
      vib_phase += L.vib / kRate;
      vib_phase -= std::floor(vib_phase);
    }
    float s = 0;
    for (std::size_t p = 0; p < partials.size(); ++p) {
      s += static_cast<float>(partials[p].second) * wave_at(L.wave, phase[p], L.duty, noise);
      // Each partial keeps its own phase, and the frequency only changes the step, so a glide or
      // vibrato bends the tone without a jump in the wave.
      phase[p] += freq * partials[p].first / kRate;
      phase[p] -= std::floor(phase[p]);
    }
    // The filter runs before the envelope, so its lag does not smear the attack or the final fade.
    lp_state += lp * (s - lp_state);
    out[start + i] += static_cast<float>(lp_state * e * L.gain);
    // Halfway through a glide from 120 to 45 Hz the linear form is at 82.5 Hz, the exponential one
    // at about 73.5 Hz.
    if (glide) f = L.linear_glide ? L.f0 + (L.f1 - L.f0) * (i + 1.0) / n : f * ratio;
  }
}

// ---- reading the table ------------------------------------------------------------------------

void check_keys(const json& obj, std::initializer_list<const char*> allowed, const char* what) {
  // An unknown key is an error, so a misspelt one cannot silently leave its default in force.
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) throw TableError(std::string("unknown ") + what + " key '" + it.key() + "'");
  }
}

double number(const json& obj, const char* key, double fallback, double lo, double hi) {
  // The fallback skips the range check. That lets parse_layer use -1 for a missing f1, while a
  // written f1 must be 1 .. 20000.
  if (!obj.contains(key)) return fallback;
  const json& v = obj[key];
  if (!v.is_number()) throw TableError(std::string("'") + key + "' is not a number");
  const double d = v.get<double>();
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(d >= lo && d <= hi)) {
    std::ostringstream m;
    m << "'" << key << "' = " << d << " is outside " << lo << " .. " << hi;
    throw TableError(m.str());
  }
  return d;
}

double required(const json& obj, const char* key, double lo, double hi) {
  if (!obj.contains(key)) throw TableError(std::string("'") + key + "' is missing");
  return number(obj, key, 0, lo, hi);
}

Wave wave_of(const json& obj) {
  if (!obj.contains("wave") || !obj["wave"].is_string()) throw TableError("'wave' is missing");
  const std::string w = obj["wave"].get<std::string>();
  if (w == "sine") return Wave::Sine;
  if (w == "square") return Wave::Square;
  if (w == "triangle") return Wave::Triangle;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  throw TableError("unknown wave '" + w + "'");
}

// A layer, or a run of notes when it has "notes" (semitones above f0, each `note` seconds long).
void parse_layer(const json& j, std::vector<Layer>& out) {
  if (!j.is_object()) throw TableError("a layer is not an object");
  check_keys(j, {"wave", "f0", "f1", "glide", "at", "dur", "gain", "attack", "env", "cut", "vib",
                 "vib_depth", "duty", "partials", "notes", "note"},
             "layer");
  Layer L;
  L.wave = wave_of(j);
  // Noise does not use its phase, so only the pitched waves must give a frequency.
  L.f0 = L.wave == Wave::Noise ? number(j, "f0", 1, 1, 20000) : required(j, "f0", 1, 20000);
  L.f1 = number(j, "f1", -1, 1, 20000);
  if (j.contains("glide")) {
    const std::string g = j["glide"].is_string() ? j["glide"].get<std::string>() : "";
    if (g != "exp" && g != "linear") throw TableError("'glide' is not exp or linear");
    L.linear_glide = g == "linear";
  }
  L.at = number(j, "at", 0, 0, 60);
  L.gain = number(j, "gain", 0.5, 0, 4);
  L.attack = number(j, "attack", 0.005, 0, 10);
  L.cut = number(j, "cut", 0, 0, 20000);
  L.vib = number(j, "vib", 0, 0, 100);
  L.vib_depth = number(j, "vib_depth", 0, -24, 24);
  L.duty = number(j, "duty", 0.5, 0.01, 0.99);
  if (j.contains("env")) {
    const std::string e = j["env"].is_string() ? j["env"].get<std::string>() : "";
    if (e == "exp") L.env = Env::Exp;
    else if (e == "linear") L.env = Env::Linear;
    else if (e == "flat") L.env = Env::Flat;
    else throw TableError("'env' is not exp, linear or flat");
  }
  if (j.contains("partials")) {
    if (!j["partials"].is_array()) throw TableError("'partials' is not a list");
    for (const json& p : j["partials"]) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
          p[0].get<double>() <= 0)
        throw TableError("a partial is not [ratio, gain]");
      L.partials.emplace_back(p[0].get<double>(), p[1].get<double>());
    }
  }
  if (!j.contains("notes")) {
    L.dur = required(j, "dur", 0.001, 60);
    out.push_back(L);
    return;
  }
  if (!j["notes"].is_array() || j["notes"].empty()) throw TableError("'notes' is not a list");
  // Spacing between note starts. With f0 440, note 0.2 and notes [0, 12], the run is 440 Hz at 0 s
  // and 880 Hz at 0.2 s after the layer's own start.
  const double note = required(j, "note", 0.005, 10);
  const double base = L.f0, base1 = L.f1;
  double at = L.at;
  for (const json& n : j["notes"]) {
    if (!n.is_number()) throw TableError("a note is not a number of semitones");
    const double k = std::pow(2.0, n.get<double>() / 12.0);
    Layer one = L;
    one.f0 = base * k;
    // Scaled by the same factor as f0, so each note glides over the same interval.
    one.f1 = base1 > 0 ? base1 * k : -1;
    one.at = at;
    // A "dur" longer than the spacing makes notes overlap, a shorter one leaves gaps; the next
    // start moves on by the spacing either way.
    one.dur = number(j, "dur", note, 0.001, 60);
    out.push_back(one);
    at += note;
  }
}

// Note 69 is 440 Hz, and 12 notes are an octave: 57 gives 220 Hz.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A loop of `bars` bars of 4 beats: a soft chord pad, a bass on the beats, a lead in eighths
// drawn from the chord and the scale, and a light beat. The loop's length is exactly its bars,
// so it repeats without a seam.
void parse_music(const json& m, std::uint32_t seed, std::vector<Layer>& out, double& length) {
  if (!m.is_object()) throw TableError("'music' is not an object");
  check_keys(m, {"bpm", "root", "scale", "chords", "bars", "seed", "lead", "bass", "pad", "drums",
                 "lead_gain", "rest"},
             "music");
  const double bpm = required(m, "bpm", 40, 240);
  const double root = required(m, "root", 24, 96);  // MIDI note of the key
  // A fractional count is cut down, so 8.9 bars become 8.
  const int bars = static_cast<int>(number(m, "bars", 8, 1, 32));
  std::vector<int> scale{0, 2, 3, 5, 7, 8, 10};  // natural minor
  if (m.contains("scale")) {
    const std::string s = m["scale"].is_string() ? m["scale"].get<std::string>() : "";
    if (s == "major") scale = {0, 2, 4, 5, 7, 9, 11};
    else if (s == "dorian") scale = {0, 2, 3, 5, 7, 9, 10};
    else if (s != "minor") throw TableError("'scale' is not minor, major or dorian");
  }
  if (!m.contains("chords") || !m["chords"].is_array() || m["chords"].empty())
    throw TableError("'chords' is missing");
  std::vector<int> chords;
  for (const json& c : m["chords"]) {
    if (!c.is_number_integer() || c.get<int>() < 0 || c.get<int>() > 6)
      throw TableError("a chord is not a scale degree 0 .. 6");
    chords.push_back(c.get<int>());
  }
  auto wave_named = [&](const char* key, Wave fallback) {
    if (!m.contains(key)) return fallback;
    // Wrapped in an object under "wave" so that wave_of can check and translate it like a layer's.
    json w{{"wave", m[key]}};
    return wave_of(w);
  };
  const Wave lead_wave = wave_named("lead", Wave::Square);
  const Wave bass_wave = wave_named("bass", Wave::Triangle);
  const Wave pad_wave = wave_named("pad", Wave::Saw);
  // On when the key is absent or true; any other value turns the drums off.
  const bool drums = !m.contains("drums") || (m["drums"].is_boolean() && m["drums"].get<bool>());
  const double lead_gain = number(m, "lead_gain", 0.22, 0, 1);
  const double rest = number(m, "rest", 0.25, 0, 1);  // share of lead eighths left silent
  Noise pick(static_cast<std::uint32_t>(number(m, "seed", seed, 0, 1e9)));

  auto degree_note = [&](int degree) {  // scale degree (any integer) to a semitone offset
    // Division rounded down, which keeps the index in 0 .. 6 for negative degrees as well. In
    // minor, degree 9 is scale[2] + 12 = 15 semitones and degree -1 is scale[6] - 12 = -2.
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    return scale[static_cast<std::size_t>(degree - octave * 7)] + 12 * octave;
  };
  // At 120 bpm a beat is 0.5 s and a bar 2 s, so 8 bars make a 16 s loop.
  const double beat = 60.0 / bpm;
  const double bar = 4 * beat;
  length = bars * bar;
  int last_lead = 7;
  for (int b = 0; b < bars; ++b) {
    // The chord list starts over when it is shorter than the loop: four chords play twice in eight
    // bars.
    const int d = chords[static_cast<std::size_t>(b) % chords.size()];
    const double t = b * bar;
    for (int k = 0; k < 3; ++k) {  // the pad: the triad, held for the bar
      Layer p;
      p.wave = pad_wave;
      // Every second scale degree from the chord's own; chord 0 in minor gives 0, 3 and 7
      // semitones.
      p.f0 = midi_hz(root + degree_note(d + 2 * k));
      p.at = t;
      p.dur = bar;
      p.gain = 0.07;
      p.attack = 0.08;
      p.env = Env::Flat;
      p.cut = 1400;
      out.push_back(p);
    }
    for (int q = 0; q < 4; ++q) {  // the bass: root, root, fifth, octave
      Layer bs;
      bs.wave = bass_wave;
      // Scale degrees above the chord, not semitones: 4 is the fifth and 7 the octave.
      const int offs[4] = {0, 0, 4, 7};
      bs.f0 = midi_hz(root - 12 + degree_note(d + offs[q]));
      bs.at = t + q * beat;
      bs.dur = beat * 0.9;
      bs.gain = 0.35;
      bs.attack = 0.01;
      bs.cut = 900;
      out.push_back(bs);
    }
    for (int e = 0; e < 8; ++e) {  // the lead: a walk over chord tones and neighbours
      // The first eighth of a bar always plays, so even a rest of 1 leaves one lead note per bar.
      // It is also strong, so last_lead is set before a weak eighth reads it. A skipped eighth
      // leaves last_lead as it was.
      if (e > 0 && pick.below(1000) < rest * 1000) continue;
      const bool strong = e % 2 == 0;
      // Even eighths take a chord tone an octave up (d + 7, 9 or 11); odd ones step -1, 0 or 1
      // degree from the last note played.
      int target = strong ? d + 2 * static_cast<int>(pick.below(3)) + 7 : last_lead +
                                                                             static_cast<int>(pick.below(3)) - 1;
      // Holds the walk to degrees 4 .. 14; a target of 17 from chord 6 comes down to 14.
      target = std::clamp(target, 4, 14);
      last_lead = target;
      Layer ld;
      ld.wave = lead_wave;
      ld.f0 = midi_hz(root + degree_note(target));
      ld.at = t + e * beat / 2;
      ld.dur = beat / 2 * 0.95;
      ld.gain = lead_gain;
      ld.duty = 0.3;
      ld.cut = 3000;
      ld.vib = 5;
      ld.vib_depth = 0.1;
      out.push_back(ld);
    }
    // The drums take no draws from pick, so switching them off leaves the lead's notes the same.
    if (!drums) continue;
    for (int q = 0; q < 4; ++q) {
      Layer kick;  // a short falling sine on beats 1 and 3, a noise snap on 2 and 4
      if (q % 2 == 0) {
        kick.wave = Wave::Sine;
        kick.f0 = 120;
        kick.f1 = 45;
        kick.dur = 0.16;
        kick.gain = 0.5;
      } else {
        kick.wave = Wave::Noise;
        kick.dur = 0.1;
        kick.gain = 0.18;
        kick.cut = 5000;
      }
      kick.at = t + q * beat;
      kick.attack = 0.002;
      out.push_back(kick);
      Layer hat;
      hat.wave = Wave::Noise;
      hat.at = t + q * beat + beat / 2;
      hat.dur = 0.04;
      hat.gain = 0.06;
      hat.attack = 0.001;
      out.push_back(hat);
    }
  }
}

// Checks one entry, then renders it. The entry's "music" is a flag copied to SoundInfo, while the
// recipe's "music" is an object that selects parse_music and makes "layers" go unread.
SoundInfo make_sound(const json& e) {
  if (!e.is_object()) throw TableError("not an object");
  check_keys(e, {"name", "index", "music", "recipe"}, "entry");
  SoundInfo info;
  if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
    throw TableError("'name' is missing");
  info.name = e["name"].get<std::string>();
  if (!e.contains("index") || !e["index"].is_number_integer() || e["index"].get<int>() < 0)
    throw TableError("'index' is missing or negative");
  info.index = e["index"].get<int>();
  if (e.contains("music")) {
    if (!e["music"].is_boolean()) throw TableError("'music' is not true or false");
    info.music = e["music"].get<bool>();
  }
  if (!e.contains("recipe") || !e["recipe"].is_object()) throw TableError("'recipe' is missing");
  const json& r = e["recipe"];
  check_keys(r, {"layers", "music", "peak"}, "recipe");
  const double peak = number(r, "peak", 0.7, 0.01, 1);
  std::vector<Layer> layers;
  // Stays 0 for a layered recipe, which then keeps the tail of its last layer instead of being
  // folded into a loop.
  double length = 0;
  if (r.contains("music")) {
    parse_music(r["music"], static_cast<std::uint32_t>(info.index) + 1, layers, length);
  } else {
    if (!r.contains("layers") || !r["layers"].is_array() || r["layers"].empty())
      throw TableError("the recipe has neither 'layers' nor 'music'");
    for (const json& l : r["layers"]) parse_layer(l, layers);
  }
  // All layers draw from this one stream in order, so adding or moving a noise layer changes the
  // noise of those after it.
  Noise noise(static_cast<std::uint32_t>(info.index) + 7);
  for (const Layer& l : layers) render(info.samples, l, noise);
  // A loop keeps its bar length; notes that ring past it wrap round to the start.
  if (length > 0) {
    const std::size_t n = static_cast<std::size_t>(std::lround(length * kRate));
    // Reads only from n upwards and writes only below n, so no folded sample is added twice. The
    // limits on bpm and bars make a loop at least 1 s long, so n is not 0.
    for (std::size_t i = n; i < info.samples.size(); ++i) info.samples[i % n] += info.samples[i];
    info.samples.resize(n, 0.0f);
  }
  float top = 0;
  for (float s : info.samples) top = std::max(top, std::fabs(s));
  // Silence has no peak to scale by. Otherwise the loudest sample lands on the peak: a top of 1.4
  // with peak 0.7 halves everything, and a quiet mix is raised. Layer gains therefore matter only
  // relative to each other.
  if (top > 0) {
    const float k = static_cast<float>(peak) / top;
    for (float& s : info.samples) s *= k;
  }
  info.seconds = static_cast<double>(info.samples.size()) / kRate;
  return info;
}

}  // namespace

void Sounds::load_table(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot open the sound table");
  json table;
  try {
    table = json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  if (!table.is_array()) throw std::runtime_error(path + ": the sound table is not a list");
  std::vector<SoundInfo> made;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const json& e = table[i];
    std::string label = "entry " + std::to_string(i);
    if (e.is_object() && e.contains("name") && e["name"].is_string())
      label += " (" + e["name"].get<std::string>() + ")";
    try {
      SoundInfo info = make_sound(e);
      // Compares entries of this table only; an index that Sounds already holds is replaced by
      // add().
      for (const SoundInfo& m : made) {
        if (m.index == info.index)
          throw TableError("index " + std::to_string(info.index) + " is also " + m.name + "'s");
        if (m.name == info.name) throw TableError("the name is used twice");
      }
      made.push_back(std::move(info));
    } catch (const TableError& err) {
      throw std::runtime_error(path + ": " + label + ": " + err.what());
    }
  }
  for (SoundInfo& info : made) add(std::move(info));
}

void Sounds::add(SoundInfo info) {
  auto old = sounds_.find(info.index);
  if (old != sounds_.end()) {
    // The old name has to go while the old entry still holds it, or find() would keep returning
    // this index for it. A replaced sound keeps its place in order_.
    by_name_.erase(old->second.name);
  } else {
    order_.push_back(info.index);
  }
  // Fills in a missing length from the samples, 22050 of them being 1 s; a length the caller gave
  // is kept.
  if (info.seconds <= 0 && !info.samples.empty())
    info.seconds = static_cast<double>(info.samples.size()) / kSampleRate;
  by_name_[info.name] = info.index;
  const SoundId id = info.index;
  sounds_[id] = std::move(info);
}

SoundId Sounds::find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

// Null for an unknown index. The pointer survives later additions, since unordered_map does not
// move its elements, but add() with the same index overwrites the object it points to.
const SoundInfo* Sounds::info(SoundId index) const {
  auto it = sounds_.find(index);
  return it == sounds_.end() ? nullptr : &it->second;
}

}  // namespace engine
