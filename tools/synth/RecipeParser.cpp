/*
 * Turns recipe JSON into SoundRecipe values and throws a RecipeError at the first fault. Control
 * runs top down: parse hands each named entry to parseSound, which passes its layers, tracks and
 * scatters to their own parsers. Each of these wraps its JSON object in an ObjectReader, which
 * checks types and ranges and records the keys read, so finish has to come after the last read.
 * The JSON pointer grows along the way, so a fault deep inside still names its place. Rules that
 * span several fields are checked at the end of parseSound, and the renderer relies on them.
 */
#include "tools/synth/RecipeParser.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tools/synth/Pitch.h"
#include "tools/synth/RecipeError.h"

namespace synth {
namespace {

using nlohmann::json;

// Escapes a key for use in a JSON pointer, where "/" separates the parts. Working one character at
// a time keeps the "~" of an escape from being escaped again: "a/b~c" becomes "a~1b~0c".
std::string escapeKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string typeName(const json& j) { return j.type_name(); }

// Typed access to one JSON object that remembers which keys were read, so a misspelt key is
// reported instead of silently ignored.
class ObjectReader {
 public:
  // Holds references to the JSON value and the file name, so both must outlive the reader. The
  // pointer is its own copy.
  ObjectReader(const json& j, std::string pointer, const std::string& file)
      : j_(j), pointer_(std::move(pointer)), file_(file) {
    if (!j_.is_object()) fail(pointer_, "expected an object, got " + typeName(j_));
  }

  // Being noreturn, it lets choice end without a return value and lets callers dereference a
  // pointer right after the check that it is not null.
  [[noreturn]] void fail(const std::string& at, const std::string& what) const {
    throw RecipeError(file_, at, what);
  }
  std::string at(const std::string& key) const { return pointer_ + "/" + escapeKey(key); }
  const std::string& pointer() const { return pointer_; }
  // Does not mark the key as read, so a key that is only tested here would still be reported by
  // finish.
  bool has(const std::string& key) const { return j_.contains(key); }

  // Every typed getter goes through here, which is what marks a key as known, present or not. The
  // result points into the document and is null when the key is absent.
  const json* get(const std::string& key) {
    used_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }

  // An absent key gives nothing, but a present one must be a number within [min, max], both ends
  // included. A wrong value is never replaced by a default.
  std::optional<double> optNumber(const std::string& key, double min, double max) {
    const json* v = get(key);
    if (!v) return std::nullopt;
    if (!v->is_number()) fail(at(key), "expected a number, got " + typeName(*v));
    double d = v->get<double>();
    // Written as a negated "inside" test so that a NaN would be rejected too.
    if (!(d >= min && d <= max)) {
      std::ostringstream s;
      s << "expected a number from " << min << " to " << max << ", got " << d;
      fail(at(key), s.str());
    }
    return d;
  }
  // The fallback is returned without a range check, so callers must pass one that makes sense for
  // the key.
  double number(const std::string& key, double fallback, double min, double max) {
    return optNumber(key, min, max).value_or(fallback);
  }
  double requiredNumber(const std::string& key, double min, double max) {
    if (!has(key)) fail(pointer_, "missing \"" + key + "\" (a number)");
    // The presence check above guarantees that optNumber returns a value or throws, so the
    // dereference is valid.
    return *optNumber(key, min, max);
  }
  int integer(const std::string& key, int fallback, int min, int max) {
    const json* v = get(key);
    if (!v) return fallback;
    // Tests the JSON type, not the value: 4 is accepted, while 4.0 is stored as a floating-point
    // number and rejected.
    if (!v->is_number_integer()) fail(at(key), "expected an integer, got " + v->dump());
    // Read in a wider type so that the range check comes before the narrowing to int.
    long long i = v->get<long long>();
    if (i < min || i > max) {
      fail(at(key), "expected an integer from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", got " + std::to_string(i));
    }
    return static_cast<int>(i);
  }
  // Returns one of `options`, or `fallback` when the key is absent. An empty fallback makes the
  // key required.
  std::string choice(const std::string& key, const std::vector<std::string>& options,
                     const std::string& fallback) {
    const json* v = get(key);
    if (!v) {
      if (fallback.empty())
        fail(pointer_, "missing \"" + key + "\" (one of " + list(options) + ")");
      return fallback;
    }
    if (v->is_string()) {
      for (const auto& o : options) {
        if (o == v->get<std::string>()) return o;
      }
    }
    // Reached both by a string that matches no option and by a value that is not a string;
    // matching is exact, including case.
    fail(at(key), "expected one of " + list(options) + ", got " + v->dump());
  }
  // A [low, high] pair of numbers within [min, max].
  std::optional<std::pair<double, double>> range(const std::string& key, double min, double max) {
    const json* v = get(key);
    if (!v) return std::nullopt;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      fail(at(key), "expected [low, high] (two numbers), got " + v->dump());
    }
    double lo = (*v)[0].get<double>(), hi = (*v)[1].get<double>();
    // Equal ends are allowed, which pins the value: [440, 440] is valid, [880, 440] is not.
    if (!(lo >= min && hi <= max && lo <= hi)) {
      std::ostringstream s;
      s << "expected low <= high within " << min << " to " << max << ", got " << v->dump();
      fail(at(key), s.str());
    }
    return std::make_pair(lo, hi);
  }

  // Reports the first key that was never read.
  void finish(const std::vector<std::string>& known) const {
    // Detection depends only on the keys recorded by get; `known` merely feeds the message. A new
    // key therefore has to be read before this call and also added to the caller's list.
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      if (!used_.count(it.key())) {
        fail(at(it.key()),
             "unknown key \"" + it.key() + "\" (expected one of " + list(known) + ")");
      }
    }
  }

  static std::string list(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
  }

 private:
  const json& j_;
  std::string pointer_;
  const std::string& file_;
  std::set<std::string> used_;
};

// Used for the error text in parseLayer only. Adding a name here does not make the key accepted;
// reading it does.
const std::vector<std::string> kLayerKeys = {
    "wave",       "freq",     "ratio",       "sweep",     "sweepTime", "start",   "duration",
    "attack",     "decay",    "sustain",     "release",   "gain",      "duty",    "lowpass",
    "lowpassEnd", "highpass", "highpassEnd", "resonance", "formants",  "vibrato", "tremolo"};

Formant parseFormant(const json& j, const std::string& ptr, const std::string& file) {
  ObjectReader r(j, ptr, file);
  Formant f;
  f.freq = r.requiredNumber("freq", 20, 20000);
  // Defaults to the start frequency, so a formant without "freqEnd" stays where it is.
  f.freqEnd = r.number("freqEnd", f.freq, 20, 20000);
  f.q = r.number("q", 5, 0.5, 50);
  f.gain = r.number("gain", 1, 0, 4);
  r.finish({"freq", "freqEnd", "q", "gain"});
  return f;
}

// Reads an optional {rate, depth} object. When the key is absent, `rate` and `depth` keep the
// values the caller gave them; when it is present, both members are required.
void parseModulation(ObjectReader& r, const std::string& key, double maxDepth, double& rate,
                     double& depth, const std::string& file) {
  const json* v = r.get(key);
  if (!v) return;
  ObjectReader m(*v, r.at(key), file);
  rate = m.requiredNumber("rate", 0, 200);
  depth = m.requiredNumber("depth", 0, maxDepth);
  m.finish({"rate", "depth"});
}

// `inInstrument` tells whether a note will supply the pitch. Inside an instrument "freq" may be
// left out and "ratio" is allowed; a layer placed directly in a sound has no note to take its
// pitch from.
Layer parseLayer(const json& j, const std::string& ptr, const std::string& file,
                 bool inInstrument) {
  ObjectReader r(j, ptr, file);
  Layer l;
  l.pointer = ptr;
  static const std::vector<std::string> kWaves = {"sine", "square", "saw", "triangle", "noise"};
  std::string wave = r.choice("wave", kWaves, "");
  // Noise can be the last case without a test because choice has already limited the string to the
  // five names.
  l.wave = wave == "sine"       ? Wave::Sine
           : wave == "square"   ? Wave::Square
           : wave == "saw"      ? Wave::Saw
           : wave == "triangle" ? Wave::Triangle
                                : Wave::Noise;
  l.freq = r.optNumber("freq", 1, 20000);
  // Noise is exempt because Oscillator ignores the frequency for it.
  if (!inInstrument && !l.freq && l.wave != Wave::Noise) {
    r.fail(ptr, "missing \"freq\" (Hz) for a " + wave + " oscillator");
  }
  // Has to test for presence: number below returns 1 for an absent key, which looks the same as a
  // written 1.
  if (r.has("ratio") && !inInstrument) {
    r.fail(r.at("ratio"), "\"ratio\" is only meaningful in a track or scatter instrument");
  }
  l.ratio = r.number("ratio", 1, 0.01, 32);
  l.sweep = r.number("sweep", 0, -60, 60);
  l.sweepTime = r.optNumber("sweepTime", 0.001, 60);
  l.start = r.number("start", 0, 0, 60);
  l.duration = r.optNumber("duration", 0, 600);
  l.attack = r.number("attack", 0.002, 0, 30);
  l.decay = r.number("decay", 0, 0, 30);
  l.sustain = r.number("sustain", 1, 0, 1);
  l.release = r.number("release", 0.02, 0, 30);
  l.gain = r.number("gain", 1, 0, 4);
  l.duty = r.number("duty", 0.5, 0.05, 0.95);
  l.lowpass = r.optNumber("lowpass", 20, 20000);
  l.lowpassEnd = r.optNumber("lowpassEnd", 20, 20000);
  l.highpass = r.optNumber("highpass", 20, 20000);
  l.highpassEnd = r.optNumber("highpassEnd", 20, 20000);
  // An end value without a start has nothing to sweep from. The reverse is fine: "lowpass" alone
  // leaves lowpassEnd empty.
  if (l.lowpassEnd && !l.lowpass) r.fail(r.at("lowpassEnd"), "needs \"lowpass\" to sweep from");
  if (l.highpassEnd && !l.highpass) r.fail(r.at("highpassEnd"), "needs \"highpass\" to sweep from");
  l.resonance = r.number("resonance", 0.707, 0.5, 20);
  if (const json* f = r.get("formants")) {
    if (!f->is_array() || f->empty()) {
      r.fail(r.at("formants"), "expected a non-empty array of {freq, freqEnd, q, gain}");
    }
    for (size_t i = 0; i < f->size(); ++i) {
      l.formants.push_back(parseFormant((*f)[i], r.at("formants") + "/" + std::to_string(i), file));
    }
  }
  // Vibrato depth is limited to 12 semitones, tremolo depth to 1, since it is a fraction.
  parseModulation(r, "vibrato", 12, l.vibratoRate, l.vibratoDepth, file);
  parseModulation(r, "tremolo", 1, l.tremoloRate, l.tremoloDepth, file);
  r.finish(kLayerKeys);
  return l;
}

// Accepts a single layer or a list. A single object keeps the pointer of the instrument itself,
// while list entries get their index appended.
std::vector<Layer> parseInstrument(const json& j, const std::string& ptr, const std::string& file) {
  std::vector<Layer> layers;
  if (j.is_object()) {
    layers.push_back(parseLayer(j, ptr, file, true));
  } else if (j.is_array() && !j.empty()) {
    for (size_t i = 0; i < j.size(); ++i) {
      layers.push_back(parseLayer(j[i], ptr + "/" + std::to_string(i), file, true));
    }
  } else {
    throw RecipeError(file, ptr, "expected a layer object or a non-empty array of layers");
  }
  return layers;
}

// Splits a step string into notes. Tokens: "." rest, "-" holds the previous note one more
// step, "x" / "o" a full / soft hit at the track's pitch, "C4" a note, "C4:maj" a chord;
// any of the sounding ones may end in "@velocity". "|" marks bars and is ignored. Each token
// lasts `stepLength` sequencer steps.
void parseSteps(const std::string& text, const std::string& ptr, const std::string& file,
                double hitFreq, int stepLength, Track& track) {
  std::istringstream in(text);
  std::string token;
  // Counts tokens, not sequencer steps, and starts at 0; the error messages use this number.
  int step = 0;
  StepNote* last = nullptr;
  while (in >> token) {
    if (token == "|") continue;
    if (token == ".") {
      // A rest ends the note, so a "-" after it is an error and does not lengthen an earlier note.
      last = nullptr;
    } else if (token == "-") {
      if (!last) {
        throw RecipeError(file, ptr,
                          "step " + std::to_string(step) + ": \"-\" holds a note, but none sounds");
      }
      // With stepLength 2, "C4 - -" ends up 2 + 2 + 2 = 6 sequencer steps long.
      last->lengthSteps += stepLength;
    } else {
      StepNote note;
      note.step = step * stepLength;
      note.lengthSteps = stepLength;
      std::string body = token;
      if (size_t atSign = token.find('@'); atSign != std::string::npos) {
        body = token.substr(0, atSign);
        char* end = nullptr;
        std::string vel = token.substr(atSign + 1);
        note.velocity = std::strtod(vel.c_str(), &end);
        // The empty test is needed because strtod stops at the terminator of an empty string and
        // would pass as 0. The end test rejects trailing text such as "0.5x", and the negated
        // range also rejects "nan".
        if (vel.empty() || *end != '\0' || !(note.velocity >= 0 && note.velocity <= 4)) {
          throw RecipeError(file, ptr,
                            "step " + std::to_string(step) + ": bad velocity in \"" + token +
                                "\" (expected NOTE@number with number from 0 to 4)");
        }
      }
      if (body == "x") {
        note.freqs = {hitFreq};
      } else if (body == "o") {
        note.freqs = {hitFreq};
        note.velocity *= 0.5;
      } else if (auto freqs = Pitch::chordFrequencies(body)) {
        note.freqs = *freqs;
      } else {
        throw RecipeError(file, ptr,
                          "step " + std::to_string(step) + ": \"" + token +
                              "\" is not a step (expected \".\", \"-\", \"x\", \"o\", a note like "
                              "C4 or F#3, or a chord like A3:min with type one of " +
                              Pitch::chordTypes() + ")");
      }
      track.notes.push_back(note);
      // push_back may move the notes, so the pointer is taken again after each one and is not used
      // across an insertion.
      last = &track.notes.back();
    }
    // Bar marks skip this through the continue above, so they take no time.
    ++step;
  }
  if (step == 0) throw RecipeError(file, ptr, "expected at least one step");
  // Rests and holds count as well: "x . | x -" has four tokens, which at stepLength 2 makes a
  // pattern of 8 steps. It is never 0, which lets parseSound and the renderer divide by it.
  track.patternSteps = step * stepLength;
}

Track parseTrack(const json& j, const std::string& ptr, const std::string& file) {
  ObjectReader r(j, ptr, file);
  Track t;
  t.pointer = ptr;
  const json* inst = r.get("instrument");
  if (!inst) r.fail(ptr, "missing \"instrument\" (a layer or an array of layers)");
  t.instrument = parseInstrument(*inst, r.at("instrument"), file);
  t.gain = r.number("gain", 1, 0, 4);
  t.gate = r.number("gate", 0.85, 0.05, 4);
  int stepLength = r.integer("stepLength", 1, 1, 256);
  // Pitch of "x" and "o" hits when the track has no "pitch".
  double hitFreq = 440;
  if (const json* p = r.get("pitch")) {
    // A value that is not a string ends up empty, like an unknown note name, so both get the same
    // message.
    auto f = p->is_string() ? Pitch::noteFrequency(p->get<std::string>()) : std::nullopt;
    if (!f) r.fail(r.at("pitch"), "expected a note name like \"A4\", got " + p->dump());
    hitFreq = *f;
  }
  const json* steps = r.get("steps");
  if (!steps) r.fail(ptr, "missing \"steps\" (a string of step tokens)");
  std::string text;
  if (steps->is_string()) {
    text = steps->get<std::string>();
  } else if (steps->is_array()) {
    // Long patterns read better as one string per bar.
    for (size_t i = 0; i < steps->size(); ++i) {
      if (!(*steps)[i].is_string()) {
        r.fail(r.at("steps") + "/" + std::to_string(i), "expected a string of step tokens");
      }
      // The added space keeps the last token of one bar from joining the first of the next.
      text += (*steps)[i].get<std::string>() + " ";
    }
  } else {
    r.fail(r.at("steps"), "expected a string (or an array of strings) of step tokens");
  }
  parseSteps(text, r.at("steps"), file, hitFreq, stepLength, t);
  r.finish({"instrument", "steps", "stepLength", "gain", "gate", "pitch"});
  return t;
}

Scatter parseScatter(const json& j, const std::string& ptr, const std::string& file) {
  ObjectReader r(j, ptr, file);
  Scatter s;
  s.pointer = ptr;
  const json* inst = r.get("instrument");
  if (!inst) r.fail(ptr, "missing \"instrument\" (a layer or an array of layers)");
  s.instrument = parseInstrument(*inst, r.at("instrument"), file);
  s.count = r.integer("count", 1, 1, 10000);
  // Without the key both ends keep their default of 440. The lower limit of 20 also matters to
  // renderLoop, which divides by pitchLow.
  if (auto p = r.range("pitch", 20, 20000)) std::tie(s.pitchLow, s.pitchHigh) = *p;
  if (auto g = r.range("gain", 0, 4)) std::tie(s.gainLow, s.gainHigh) = *g;
  s.duration = r.number("duration", 0.1, 0.001, 60);
  s.seed = static_cast<uint32_t>(r.integer("seed", 1, 0, 1 << 30));
  r.finish({"instrument", "count", "pitch", "gain", "duration", "seed"});
  return s;
}

// Parses an optional array by calling `one` on each element with its pointer. An absent key and an
// empty array both give an empty list. Callers must name T, as it cannot be deduced from a lambda.
template <typename T>
std::vector<T> parseList(ObjectReader& r, const std::string& key,
                         const std::function<T(const json&, const std::string&)>& one) {
  std::vector<T> out;
  const json* v = r.get(key);
  if (!v) return out;
  if (!v->is_array()) r.fail(r.at(key), "expected an array, got " + typeName(*v));
  for (size_t i = 0; i < v->size(); ++i)
    out.push_back(one((*v)[i], r.at(key) + "/" + std::to_string(i)));
  return out;
}

uint32_t nameSeed(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a: a stable seed per sound name
  // Going through unsigned char keeps bytes above 127 from being sign-extended, which would make
  // the seed depend on the platform's char.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

SoundRecipe parseSound(const std::string& name, const json& j, const std::string& file) {
  std::string ptr = "/" + escapeKey(name);
  ObjectReader r(j, ptr, file);
  SoundRecipe s;
  s.name = name;
  s.file = file;
  s.pointer = ptr;
  const std::string kind = r.choice("kind", {"effect", "loop", "jingle"}, "");
  s.kind = kind == "effect" ? Kind::Effect : kind == "loop" ? Kind::Loop : Kind::Jingle;
  // The default follows the kind, so "kind" has to be read first: effects use the effect level,
  // loops and jingles the music level.
  std::string loud =
      r.choice("loudness", {"effect", "music"}, s.kind == Kind::Effect ? "effect" : "music");
  s.level = loud == "effect" ? Level::Effect : Level::Music;
  s.gainDb = r.number("gainDb", 0, -30, 0);
  s.length = r.optNumber("length", 0.01, 600);
  s.bpm = r.number("bpm", 0, 0, 400);
  s.beatsPerBar = r.integer("beatsPerBar", 4, 1, 16);
  s.stepsPerBeat = r.integer("stepsPerBeat", 4, 1, 16);
  s.bars = r.integer("bars", 0, 0, 1000);
  s.seed = static_cast<uint32_t>(r.integer("seed", 0, 0, 1 << 30));
  // 0 stands for "not given", so writing "seed": 0 also selects the seed made from the name.
  // Renaming such a sound changes its random parts.
  if (s.seed == 0) s.seed = nameSeed(name);
  s.layers = parseList<Layer>(r, "layers", [&](const json& v, const std::string& p) {
    return parseLayer(v, p, file, false);
  });
  s.tracks = parseList<Track>(
      r, "tracks", [&](const json& v, const std::string& p) { return parseTrack(v, p, file); });
  s.scatters = parseList<Scatter>(
      r, "scatter", [&](const json& v, const std::string& p) { return parseScatter(v, p, file); });
  r.finish({"kind", "loudness", "gainDb", "length", "bpm", "beatsPerBar", "stepsPerBeat", "bars",
            "seed", "layers", "tracks", "scatter"});

  if (s.layers.empty() && s.tracks.empty() && s.scatters.empty()) {
    r.fail(ptr, "expected at least one of \"layers\", \"tracks\" or \"scatter\"");
  }
  // Either both are positive or both are 0; one alone cannot give a length.
  if ((s.bpm > 0) != (s.bars > 0)) r.fail(ptr, "\"bpm\" and \"bars\" go together");
  if (!s.tracks.empty() && s.bpm <= 0) r.fail(r.at("tracks"), "tracks need \"bpm\" and \"bars\"");
  if (s.bpm > 0 && s.length) {
    r.fail(r.at("length"), "give either \"length\" or \"bpm\" with \"bars\", not both");
  }
  if (s.kind != Kind::Effect && !s.length && s.bpm <= 0) {
    r.fail(ptr, "a loop or jingle needs \"length\" (seconds) or \"bpm\" with \"bars\"");
  }
  // Beats times seconds per beat: 8 bars of 4 beats at 120 bpm last 32 * 60 / 120 = 16 s. This
  // must follow the test that rejects "length" together with "bpm". From here on a loop or jingle
  // has a length, which renderLoop dereferences.
  if (s.bpm > 0) s.length = s.bars * s.beatsPerBar * 60.0 / s.bpm;
  if (s.kind == Kind::Effect && !s.scatters.empty()) {
    r.fail(r.at("scatter"), "scatter is for loops (effects place their layers by \"start\")");
  }
  int loopSteps = s.bars * s.beatsPerBar * s.stepsPerBeat;
  for (const Track& t : s.tracks) {
    // A pattern has to fit a whole number of times. 4 bars of 16 steps give 64: a pattern of 32
    // plays twice, while 48 leaves a remainder of 16 and is rejected, as is any pattern longer
    // than the loop.
    if (loopSteps % t.patternSteps != 0) {
      throw RecipeError(file, t.pointer + "/steps",
                        "the pattern has " + std::to_string(t.patternSteps) +
                            " steps, which does not divide the " + std::to_string(loopSteps) +
                            " steps of the loop (" + std::to_string(s.bars) + " bars of " +
                            std::to_string(s.beatsPerBar * s.stepsPerBeat) + ")");
    }
  }
  return s;
}

}  // namespace

// The first fault in any sound aborts the whole file, so no partial list is returned. An empty
// object gives an empty list.
std::vector<SoundRecipe> RecipeParser::parse(const std::string& text, const std::string& file) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw RecipeError(file, "", std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) {
    throw RecipeError(file, "",
                      "expected an object mapping sound names to recipes, got " + typeName(doc));
  }
  std::vector<SoundRecipe> sounds;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key().empty()) throw RecipeError(file, "/", "a sound name may not be empty");
    sounds.push_back(parseSound(it.key(), it.value(), file));
  }
  return sounds;
}

// Passes the path on as the file name, so it appears in errors and in each recipe's `file`.
std::vector<SoundRecipe> RecipeParser::parseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError(path, "", "cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path);
}

}  // namespace synth
