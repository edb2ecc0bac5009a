// The real sound bank template: every sound the game asks for by name is in it, with a clip,
// and the continuous sounds loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace {

// The names the game's sound rules address (the randomised ones spelled out).
const std::vector<std::string> kGameSounds = {"AmbianceJungle",
                                              "MusicStart",
                                              "MusicGameLoop",
                                              "MusicPause",
                                              "MusicKungfu",
                                              "MusicStumple",
                                              "VillainStumple",
                                              "MusicScore",
                                              "PlayerFootSteps",
                                              "PlayerJump",
                                              "PlayerLand",
                                              "PlayerDuck",
                                              "PlayerLeft",
                                              "PlayerRight",
                                              "PlayerStumple",
                                              "PlayerOuch1",
                                              "PlayerOuch2",
                                              "PlayerOuch3",
                                              "PlayerOuch4",
                                              "PlayerDeath",
                                              "PlayerKarateSingle1",
                                              "PlayerKarateSingle2",
                                              "PlayerKarateSingle3",
                                              "PlayerKarateSingle4",
                                              "PlayerKarateMulti",
                                              "VillainHit1",
                                              "VillainHit2",
                                              "VillainHit3",
                                              "VillainHit4",
                                              "PowerupCoin",
                                              "PowerupDefault",
                                              "PowerupPoof",
                                              "PowerupCollectVacuum",
                                              "PowerupVacuumLoop",
                                              "PowerupVacuumEnd",
                                              "PowerupLetterStep",
                                              "PowerupLetterComplete",
                                              "PowerupEat",
                                              "UIQuestion",
                                              "UITap",
                                              "UIError",
                                              "UICharacterUnlock",
                                              "UICharacterSelect",
                                              "UIWhistle",
                                              "UIMissionReached"};

// Checked in both directions: a clip named here must loop and any other must not. MusicScore is
// left out on purpose, since it plays once although it is music.
const std::set<std::string> kLooping = {"AmbianceJungle", "MusicStart",      "MusicGameLoop",
                                        "MusicPause",     "MusicKungfu",     "MusicStumple",
                                        "VillainStumple", "PlayerFootSteps", "PowerupVacuumLoop"};

// Every whole string literal passed as the name to a sound-bank call anywhere in the game's
// sources (built names such as "PlayerOuch" + n are covered by the table), so a sound added to
// the code without a source in the bank fails here.
std::set<std::string> soundNamesInGameCode() {
  // The build supplies this path. If it pointed to the wrong place, every folder would be skipped
  // and the scan would come back empty, which the MusicGameLoop check in the first test catches.
  const std::filesystem::path root = STAMPEDE_SOURCE_DIR;
  // The literal must be followed by a comma or a closing bracket, so playSound("UITap", false)
  // gives UITap while "PlayerOuch" + n is passed over. The second group holds the name, and the
  // optional white space lets a call run over several lines.
  const std::regex call(
      R"re(\b(playSound|stopSound|pauseSound|playSoundPitched|playSoundDelayed|getAudoClip)\s*\(\s*"([^"]+)"\s*[,)])re");
  std::set<std::string> names;
  for (const char* folder : {"game_flow", "runner", "track", "pickups", "obstacles", "scoring",
                             "presentation", "audio", "tutorial", "shop", "adverts"}) {
    std::error_code ec;
    // The error-code form reports a missing folder as false instead of throwing, so a folder that
    // does not exist is passed over without a word.
    if (!std::filesystem::is_directory(root / folder, ec)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder, ec)) {
      auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      // The whole file is kept in one named string because the regex iterators point into it;
      // iterating over a temporary would leave them dangling.
      std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
        names.insert((*it)[2]);
    }
  }
  return names;
}

// A GoogleTest constructor cannot use ASSERT macros, so the result of the load is kept in loaded
// and each test asserts it before touching the bank.
class SoundBankContent : public ::testing::Test {
 protected:
  SoundBankContent() {
    loaded =
        world.loadSceneText(R"({"scene": "S", "objects": [{"template": "audio/sound_bank"}]})");
    audio = AudioController::Instance();
  }
  testing_support::TestWorld world{"sound_bank"};
  bool loaded = false;
  AudioController* audio = nullptr;
};

TEST_F(SoundBankContent, EveryNameTheGameUsesIsInTheBank) {
  ASSERT_TRUE(loaded);
  ASSERT_NE(audio, nullptr);
  // The table brings the names built at run time, which the scan cannot see, and the scan brings
  // names newly used in code that nobody has added to the table.
  std::set<std::string> names(kGameSounds.begin(), kGameSounds.end());
  std::set<std::string> fromCode = soundNamesInGameCode();
  // Guards the scan itself. Were it to find nothing, the loop below would still pass on the table
  // alone.
  EXPECT_TRUE(fromCode.count("MusicGameLoop"))
      << "the source scan found none of the bank's own calls";
  names.insert(fromCode.begin(), fromCode.end());
  for (const std::string& n : names) {
    AudioItem* item = audio->getAudoClip(n);
    // An expectation rather than an assertion, so a single run reports all the missing names.
    EXPECT_NE(item, nullptr) << "no source in the sound bank plays \"" << n << "\"";
  }
  ASSERT_NE(audio->footSteps, nullptr);
}

TEST_F(SoundBankContent, HoldersFillTheSevenListsWithSensibleSources) {
  ASSERT_TRUE(loaded);
  ASSERT_NE(audio, nullptr);
  // Holds pointers to the controller's own lists, each with a label that the trace prints when a
  // check fails.
  const std::vector<std::pair<const char*, std::vector<AudioItem>*>> lists = {
      {"ambients", &audio->ambients},
      {"musics", &audio->musics},
      {"shorts", &audio->shorts},
      {"playerEffects", &audio->playerEffects},
      {"villainEffects", &audio->villainEffects},
      {"powerups", &audio->powerups},
      {"UiEffetcs", &audio->UiEffetcs}};
  std::set<std::string> seen;
  size_t total = 0;
  for (const auto& [holder, list] : lists) {
    SCOPED_TRACE(holder);
    EXPECT_FALSE(list->empty());
    for (const AudioItem& item : *list) {
      eng::AudioSource* s = item.audioSource.get();
      // These two must end the test on failure, since the lines after them read through the source
      // and its clip.
      ASSERT_NE(s, nullptr);
      ASSERT_NE(s->clip, nullptr);
      const std::string& n = s->clip->name;
      // The set spans all seven lists, so a name repeated on another holder is caught too. The
      // lookup answers with only one source per name, which would leave the other unreachable by
      // name.
      EXPECT_TRUE(seen.insert(n).second) << n << " appears twice";
      EXPECT_EQ(s->loop, kLooping.count(n) == 1) << n;
      // A source that plays on awake would sound without any call to the controller, and so
      // without its check of the sound setting.
      EXPECT_FALSE(s->playOnAwake) << n;
      EXPECT_GT(s->clip->length, 0.f) << n;
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      const bool music = n.rfind("Music", 0) == 0;  // the score tune plays once, as music
      // The quiet group is all music plus the loops that are neither Player nor Powerup sounds,
      // namely AmbianceJungle and VillainStumple. PlayerFootSteps and PowerupVacuumLoop loop as
      // well but count as effects and must reach 0.7.
      if (music || (s->loop && n.rfind("Player", 0) != 0 && n.rfind("Powerup", 0) != 0))
        EXPECT_LE(item.defaultVolume, 0.6f) << n << ": music and ambience sit below effects";
      else
        EXPECT_GE(item.defaultVolume, 0.7f) << n;
    }
    total += list->size();
  }
  // With no duplicates, and with every table name found by the first test, equal counts mean the
  // bank holds exactly the table. A sound added to the bank therefore needs an entry in
  // kGameSounds too.
  EXPECT_EQ(total, kGameSounds.size());
}

TEST_F(SoundBankContent, NothingPlaysUntilAsked) {
  ASSERT_TRUE(loaded);
  // A few steps let the start-up and update code of the loaded objects run, so a sound they set
  // off would show up here.
  world.step(5);
  for (const std::string& n : kGameSounds)
    if (AudioItem* item = audio->getAudoClip(n)) {
      EXPECT_FALSE(item->audioSource->isPlaying()) << n;
    }
}

}  // namespace
