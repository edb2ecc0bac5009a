/*
 * Turns a folder of recipe files into WAV files in strict stages: list, parse, render, write. Each
 * stage must succeed for all its input before the next begins, so a bad recipe ends the run before
 * the output folder is touched. Rendering happens on separate threads, and each job hands its
 * failure back as text, so only the calling thread writes to the log.
 */
#include "tools/synth/SynthTool.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <vector>

#include "platform/audio/WavFile.h"
#include "tools/synth/Loudness.h"
#include "tools/synth/RecipeError.h"
#include "tools/synth/RecipeParser.h"
#include "tools/synth/SoundRenderer.h"

namespace synth {
namespace {

eng::PcmData toPcm(const std::vector<float>& samples) {
  eng::PcmData pcm;
  pcm.sampleRate = SoundRenderer::kSampleRate;
  pcm.channels = 1;
  pcm.samples.reserve(samples.size());
  for (float s : samples) {
    // Scaling by 32767 keeps both signs symmetric: 1.0 gives 32767, -1.0 gives -32767 and 0.5
    // gives 16384. The clamp comes first so that louder samples flatten at the limit instead of
    // wrapping round in 16 bits.
    long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
    pcm.samples.push_back(static_cast<int16_t>(v));
  }
  return pcm;
}

// Renders and normalises one sound; the error text is empty on success.
struct Rendered {
  eng::PcmData pcm;
  std::string error;
};
Rendered renderOne(const SoundRecipe& recipe) {
  Rendered r;
  try {
    auto samples = SoundRenderer::render(recipe);
    Loudness::normalise(samples, recipe.level, recipe.gainDb, SoundRenderer::kSampleRate);
    r.pcm = toPcm(samples);
  } catch (const RecipeError& e) {
    r.error = e.what();
  } catch (const std::exception& e) {
    r.error = recipe.file + ": at " + recipe.pointer + ": " + e.what();
  }
  return r;
}

}  // namespace

int SynthTool::run(const std::filesystem::path& recipes, const std::filesystem::path& out,
                   std::ostream& log) {
  std::error_code ec;
  if (!std::filesystem::is_directory(recipes, ec)) {
    log << recipes.string() << ": not a folder of sound recipes\n";
    return kIoError;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(recipes, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the log, and which file counts as the first to
  // define a name, repeatable.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    log << recipes.string() << ": no *.json recipe files\n";
    return kBadRecipe;
  }

  std::vector<SoundRecipe> sounds;
  std::map<std::string, std::string> firstFile;
  try {
    for (const auto& file : files) {
      for (SoundRecipe& s : RecipeParser::parseFile(file.string())) {
        // The name becomes the output file name, so a duplicate would overwrite another sound.
        // emplace leaves an existing entry alone, and it->second then names the earlier file.
        auto [it, fresh] = firstFile.emplace(s.name, s.file);
        if (!fresh) {
          throw RecipeError(s.file, s.pointer,
                            "sound \"" + s.name + "\" is already defined in " + it->second);
        }
        sounds.push_back(std::move(s));
      }
    }
  } catch (const RecipeError& e) {
    log << e.what() << "\n";
    return kBadRecipe;
  }

  // Sounds are independent, so they render in parallel; results are written in order.
  std::vector<std::future<Rendered>> jobs;
  // Each job gets its own copy of the recipe.
  for (const SoundRecipe& s : sounds) jobs.push_back(std::async(std::launch::async, renderOne, s));
  std::vector<Rendered> results;
  // get() waits for each job in turn, so results[i] belongs to sounds[i] whichever finishes first.
  for (auto& j : jobs) results.push_back(j.get());
  int status = kOk;
  // Every failed sound is logged before the run gives up.
  for (const Rendered& r : results) {
    if (!r.error.empty()) {
      log << r.error << "\n";
      status = kBadRecipe;
    }
  }
  if (status != kOk) return status;

  std::filesystem::create_directories(out, ec);
  if (ec) {
    log << out.string() << ": cannot create the output folder: " << ec.message() << "\n";
    return kIoError;
  }
  for (size_t i = 0; i < sounds.size(); ++i) {
    std::string error;
    // A failed save stops the run; files already written stay.
    if (!eng::WavFile::save(out / (sounds[i].name + ".wav"), results[i].pcm, &error)) {
      log << error << "\n";
      return kIoError;
    }
  }
  return kOk;
}

}  // namespace synth
