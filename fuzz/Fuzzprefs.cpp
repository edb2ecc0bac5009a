// The saved-values reader: any bytes as prefs.json. Opening must report and keep aside what
// it cannot read, then read, write and save as usual.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTempDir.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::setQuiet(true), true);
  (void)quiet;
  const std::filesystem::path& dir = fuzz::tempDir("prefs");
  fuzz::empty(dir);
  fuzz::write(dir / "prefs.json", data, size);
  if (!eng::Prefs::open(dir)) __builtin_trap();  // nobody else holds this directory
  int sum = 0;
  for (const auto& [key, value] : eng::Prefs::values()) sum ^= value ^ static_cast<int>(key.size());
  eng::Prefs::setInt(
      "totalCoins",
      eng::Prefs::saturate(static_cast<long long>(eng::Prefs::getInt("totalCoins", 0)) + sum));
  eng::Prefs::flush();
  eng::Prefs::close();
  // What was saved reads back.
  if (!eng::Prefs::open(dir)) __builtin_trap();
  eng::Prefs::close();
  return 0;
}
