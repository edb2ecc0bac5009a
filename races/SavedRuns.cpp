/*
 * Keeps the recorded runs in one list and mirrors it to a JSON file. load fills the list from the
 * file's good generation plus what damaged ones still hold; offer builds the next list, swaps it
 * in and saves it; the lookups scan the list and hand out pointers into it. write and read are two
 * halves of one format and have to change together. Only load creates file_, so runs offered
 * before it stay in memory.
 */
#include "races/SavedRuns.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SavedFile.h"
#include "races/RunCode.h"

namespace {
constexpr int kFormat = 1;
// Strictly greater, so runs of equal score count as equivalent and neither goes ahead of the
// other.
bool better(const SavedRun& a, const SavedRun& b) { return a.score > b.score; }
}  // namespace

SavedRuns::SavedRuns() = default;
SavedRuns::~SavedRuns() = default;

std::string SavedRuns::write(const std::vector<SavedRun>& runs) {
  nlohmann::json list = nlohmann::json::array();
  for (const SavedRun& r : runs)
    list.push_back({{"score", r.score},
                    {"distance", r.distance},
                    {"day", r.day},
                    {"daily", r.daily},
                    {"code", r.code}});
  return nlohmann::json{{"format", kFormat}, {"runs", list}}.dump(1) + "\n";
}

bool SavedRuns::read(const std::string& text, std::vector<SavedRun>& runs, std::string& error) {
  runs.clear();
  // With exceptions turned off, broken text comes back as a discarded value and ends in the error
  // below instead of a throw.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "it is not a JSON object";
    return false;
  }
  if (!j.contains("format") || j["format"] != kFormat) {
    error = "it is not of format " + std::to_string(kFormat);
    return false;
  }
  if (!j.contains("runs") || !j["runs"].is_array()) {
    error = "it has no list of runs";
    return false;
  }
  size_t index = 0;
  for (const nlohmann::json& e : j["runs"]) {
    ++index;
    // Compares as long long before the get<int> calls below narrow the value: a score of
    // 3000000000 is refused here, not wrapped.
    const auto whole = [&](const char* key, int lo, int hi) {
      return e.is_object() && e.contains(key) && e[key].is_number_integer() &&
             e[key].get<long long>() >= lo && e[key].get<long long>() <= hi;
    };
    std::string why;
    // The first check already fails for an entry that is not an object, so the plain lookups of
    // "daily" and "code" are not reached for one.
    if (!whole("score", -2147483647, 2147483647) || !whole("distance", 0, 2147483647) ||
        !whole("day", 0, 3000000) || !e.contains("daily") || !e["daily"].is_boolean() ||
        !e.contains("code") || !e["code"].is_string()) {
      why = "its fields are missing or out of range";
    } else if (!RunCode::read(e["code"].get<std::string>(), why)) {
      // why says what is wrong with the code
    } else {
      runs.push_back({e["score"].get<int>(), e["distance"].get<int>(), e["day"].get<int>(),
                      e["daily"].get<bool>(), e["code"].get<std::string>()});
      continue;
    }
    eng::Log::warn("Saved runs: run " + std::to_string(index) + " is left out: " + why);
  }
  return true;
}

void SavedRuns::load(const std::filesystem::path& dir) {
  runs_.clear();
  file_.reset();
  if (dir.empty()) return;
  file_ = std::make_unique<eng::SavedFile>(dir, "runs", kMostBytes, eng::Prefs::directoryLock(),
                                           "Saved runs");
  // The check passes a text by returning an empty string. A bad entry does not fail it, only a
  // text that is not a list of this format.
  const eng::SavedFile::Found found = file_->load([](const std::string& text) {
    std::vector<SavedRun> runs;
    std::string error;
    return read(text, runs, error) ? std::string() : error;
  });
  std::string error;
  if (found.good) read(found.good->text, runs_, error);
  // A newer generation that did not check out: whatever of it still reads counts over the good one.
  for (const eng::SavedFile::Generation& g : found.damaged) {
    // Entries equal in every field to one already held are skipped, so a run present in both
    // generations appears once.
    std::vector<SavedRun> salvaged;
    if (g.readable && read(g.text, salvaged, error))
      for (const SavedRun& r : salvaged)
        if (std::find(runs_.begin(), runs_.end(), r) == runs_.end()) runs_.push_back(r);
  }
}

bool SavedRuns::offer(const SavedRun& run, int today) {
  std::vector<SavedRun> next;
  bool kept = false;
  if (run.daily) {
    const SavedRun* best = bestOfDay(run.day);
    // With kDays 7 and today 100, days 94 to 100 are accepted. A tie with the day's best is
    // refused, so the earlier run stays.
    if (run.day > today - kDays && run.day <= today && (!best || run.score > best->score)) {
      kept = true;
      next.push_back(run);
    }
    // Dailies that have aged out are dropped here, along with the old best of the same day; the
    // other runs pass through.
    for (const SavedRun& r : runs_)
      if (!r.daily || (r.day > today - kDays && r.day <= today && !(kept && r.day == run.day)))
        next.push_back(r);
  } else {
    std::vector<SavedRun> best;
    for (const SavedRun& r : runs_)
      if (!r.daily) best.push_back(r);
    // Below every run of the same score: the earlier run keeps its place (as on the board).
    auto at = std::upper_bound(best.begin(), best.end(), run, better);
    // With ten runs held, one that scores no higher than the last lands at position 10 and is
    // refused; at position 9 or above it goes in and the eleventh is cut.
    if (static_cast<size_t>(at - best.begin()) < kBest) {
      kept = true;
      best.insert(at, run);
      if (best.size() > kBest) best.resize(kBest);
    }
    for (const SavedRun& r : runs_)
      if (r.daily) next.push_back(r);
    next.insert(next.end(), best.begin(), best.end());
  }
  // A refused run changes nothing, so old dailies stay until a daily run is kept.
  if (!kept) return false;
  // Daily runs first, then the rest, each group by falling score; the stable sort preserves the
  // tie order chosen above.
  std::stable_sort(next.begin(), next.end(), [](const SavedRun& a, const SavedRun& b) {
    return a.daily != b.daily ? a.daily : better(a, b);
  });
  runs_ = std::move(next);
  if (file_) file_->save(write(runs_));
  return true;
}

// The pointer aims into runs_ and must not be held across a load or an offer that keeps a run.
const SavedRun* SavedRuns::bestOfDay(int day) const {
  const SavedRun* best = nullptr;
  for (const SavedRun& r : runs_)
    if (r.daily && r.day == day && (!best || r.score > best->score)) best = &r;
  return best;
}

const SavedRun* SavedRuns::bestEver() const {
  const SavedRun* best = nullptr;
  for (const SavedRun& r : runs_)
    if (!r.daily && (!best || r.score > best->score)) best = &r;
  return best;
}

// Daily runs are passed over even when all three numbers match.
const SavedRun* SavedRuns::find(int score, int distance, int day) const {
  for (const SavedRun& r : runs_)
    if (!r.daily && r.score == score && r.distance == distance && r.day == day) return &r;
  return nullptr;
}
