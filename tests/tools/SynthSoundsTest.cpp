// Every sound the game asks for is rendered and encoded, and each, as the game decodes and
// plays it, meets the rules of its kind and keeps the synthesiser's length and level.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavFile.h"
#include "tests/tools/SoundMeasure.h"

namespace {

using testing_support::SoundMeasure;

// Picks the rules applied in MeetsTheRulesOfItsKind. Music and ShortLoop must wrap without a seam,
// while Effect and Jingle must end near silence; ShortLoop shares the effects' loudness, not the
// music's.
enum class Kind { Effect, Music, ShortLoop, Jingle };

struct Expected {
  const char* name;
  Kind kind;
};

const Expected kSounds[] = {
    {"AmbianceJungle", Kind::Music},
    {"MusicStart", Kind::Music},
    {"MusicGameLoop", Kind::Music},
    {"MusicPause", Kind::Music},
    {"MusicKungfu", Kind::Music},
    {"MusicStumple", Kind::Music},
    {"VillainStumple", Kind::Music},
    {"MusicScore", Kind::Jingle},
    {"PlayerFootSteps", Kind::ShortLoop},
    {"PlayerJump", Kind::Effect},
    {"PlayerLand", Kind::Effect},
    {"PlayerDuck", Kind::Effect},
    {"PlayerLeft", Kind::Effect},
    {"PlayerRight", Kind::Effect},
    {"PlayerStumple", Kind::Effect},
    {"PlayerOuch1", Kind::Effect},
    {"PlayerOuch2", Kind::Effect},
    {"PlayerOuch3", Kind::Effect},
    {"PlayerOuch4", Kind::Effect},
    {"PlayerDeath", Kind::Effect},
    {"PlayerKarateSingle1", Kind::Effect},
    {"PlayerKarateSingle2", Kind::Effect},
    {"PlayerKarateSingle3", Kind::Effect},
    {"PlayerKarateSingle4", Kind::Effect},
    {"PlayerKarateMulti", Kind::Effect},
    {"VillainHit1", Kind::Effect},
    {"VillainHit2", Kind::Effect},
    {"VillainHit3", Kind::Effect},
    {"VillainHit4", Kind::Effect},
    {"PowerupCoin", Kind::Effect},
    {"PowerupDefault", Kind::Effect},
    {"PowerupPoof", Kind::Effect},
    {"PowerupCollectVacuum", Kind::Effect},
    {"PowerupVacuumLoop", Kind::ShortLoop},
    {"PowerupVacuumEnd", Kind::Effect},
    {"PowerupLetterStep", Kind::Effect},
    {"PowerupLetterComplete", Kind::Effect},
    {"PowerupEat", Kind::Effect},
    {"UIQuestion", Kind::Effect},
    {"UITap", Kind::Effect},
    {"UIError", Kind::Effect},
    {"UICharacterUnlock", Kind::Effect},
    {"UICharacterSelect", Kind::Effect},
    {"UIWhistle", Kind::Effect},
    {"UIMissionReached", Kind::Effect},
};

// GoogleTest finds this by argument-dependent lookup and prints the sound's name for the parameter
// instead of the struct's raw bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name; }

// Effects are normalised to this loudest-window level (dBFS); music stays well below it.
constexpr double kEffectDb = -14.0;

class RenderedSound : public ::testing::TestWithParam<Expected> {
 protected:
  void SetUp() override {
    // What the game plays: the encoded file, loaded as the game loads it, decoded whole.
    std::string error;
    auto clip = eng::AudioClip::load(GetParam().name,
                                     std::string(STAMPEDE_GENERATED_DIR) + "/sounds", &error);
    ASSERT_TRUE(clip) << error;
    std::optional<eng::PcmData> pcm = clip->pcm;
    if (clip->streamed()) pcm = eng::VorbisDecoder::decode(clip->encoded, clip->name, &error);
    ASSERT_TRUE(pcm) << error;
    ASSERT_EQ(pcm->sampleRate, 44100);
    ASSERT_EQ(pcm->channels, 1);
    seconds = pcm->lengthSeconds();
    EXPECT_FLOAT_EQ(clip->length, seconds);
    x = SoundMeasure::normalised(*pcm);
    ASSERT_FALSE(x.empty());
    // What the synthesiser rendered, before encoding.
    auto rendered = eng::WavFile::load(
        std::string(STAMPEDE_GENERATED_DIR) + "/sound-wav/" + GetParam().name + ".wav", &error);
    ASSERT_TRUE(rendered) << error;
    source = SoundMeasure::normalised(*rendered);
  }
  // The wrap from the last sample to the first is no bigger than the clip's ordinary steps.
  void expectSeamless() {
    double seam = SoundMeasure::seamStep(x);
    EXPECT_LT(seam, 0.05) << "first " << x.front() << ", last " << x.back();
    EXPECT_LE(seam, SoundMeasure::stepQuantile(x, 0.999) + 1e-3);
  }
  float seconds = 0;
  std::vector<double> x;       // as played
  std::vector<double> source;  // as rendered
};

// Encoding keeps every sample's place and the loudness: the sound plays as long as it was
// rendered, starts where it did, and is as loud (and as far below the effects) as it was.
TEST_P(RenderedSound, IsPlayedAsLongAndAsLoudAsItWasRendered) {
  ASSERT_EQ(x.size(), source.size()) << "frames as played and as rendered";
  EXPECT_NEAR(SoundMeasure::loudestWindowDb(x), SoundMeasure::loudestWindowDb(source), 0.5);
}

TEST_P(RenderedSound, MeetsTheRulesOfItsKind) {
  double peak = SoundMeasure::peak(x);
  // Full scale reads as about 0.99997, so a clip that touches it fails.
  EXPECT_LT(peak, 0.999) << "clipped";
  double loudest = SoundMeasure::loudestWindowDb(x);
  switch (GetParam().kind) {
    case Kind::Effect: {
      EXPECT_LE(seconds, 0.6f);
      EXPECT_GE(seconds, 0.02f);
      // Starts at once: something audible within the first 5 ms.
      double early = 0;
      // 220 samples are just under 5 ms at 44.1 kHz; the second bound covers a clip shorter than
      // that.
      for (size_t i = 0; i < 220 && i < x.size(); ++i) early = std::max(early, std::fabs(x[i]));
      // Relative to the clip's own peak: with a peak of 0.5, some early sample must reach 0.005.
      EXPECT_GE(early, 0.01 * peak);
      EXPECT_LT(std::fabs(x.back()), 0.01) << "ends in a click";
      EXPECT_NEAR(loudest, kEffectDb, 1.0);
      break;
    }
    case Kind::Music:
      EXPECT_GE(seconds, 20.f);
      // With effects at -14 dBFS, music must lie between -44 and -17.
      EXPECT_LT(loudest, kEffectDb - 3.0) << "music must sit below the effects";
      EXPECT_GT(loudest, kEffectDb - 30.0) << "but still be heard";
      expectSeamless();
      break;
    case Kind::Jingle:
      // Played once: a few seconds, below the effects, ending in silence rather than a seam.
      EXPECT_GE(seconds, 3.f);
      EXPECT_LE(seconds, 10.f);
      EXPECT_LT(loudest, kEffectDb - 3.0) << "music must sit below the effects";
      EXPECT_GT(loudest, kEffectDb - 30.0) << "but still be heard";
      // Ten times stricter than for an effect: the last sample may be at most 32 of 32768 steps
      // from zero.
      EXPECT_LT(std::fabs(x.back()), 0.001) << "rings out to silence";
      break;
    case Kind::ShortLoop:
      EXPECT_GE(seconds, 0.5f);
      EXPECT_LE(seconds, 2.5f);
      EXPECT_NEAR(loudest, kEffectDb, 1.0);
      expectSeamless();
      break;
  }
}

// Makes one test per row, named after the sound, so a single clip can be run with a filter such as
// *UITap.
INSTANTIATE_TEST_SUITE_P(GameSounds, RenderedSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
