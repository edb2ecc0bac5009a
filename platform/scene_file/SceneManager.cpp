/*
 * Turns a scene file into live objects in two ways that share checkSceneFile(), SceneReader and
 * activate(): loadScene() does it all in one call, while loadSceneAsync() leaves a Job that
 * endFrame() advances stage by stage within the frame's budget. Either way the nodes are built
 * detached, then their references are resolved, and only then does activate() swap them for the
 * old roots, so a content error found before that leaves the old scene standing. Failures go to
 * error_, the log and either the caller's string or the load operation.
 */
#include "platform/scene_file/SceneManager.h"

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/PerEngine.h"
#include "platform/log/Log.h"
#include "platform/scene_file/ContentError.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneReader.h"

namespace eng {

namespace {
SceneManager* g_instance = nullptr;
const PerEngine g_instanceKept{g_instance};

// Gathers each distinct name once, in the order first met and at any depth, so a reference written
// as {"template": name} counts as well as an instance node. The recursion is bounded because
// parseFile() has already refused nesting beyond 64 levels.
void collectTemplates(const Json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "template" && it->is_string()) {
        std::string n = it->get<std::string>();
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
      } else {
        collectTemplates(*it, out);
      }
    }
  } else if (j.is_array()) {
    for (auto& e : j) collectTemplates(e, out);
  }
}

// Keys starting with $ are let through unread; any other unknown key is refused, so that a
// misspelt one is reported instead of ignored.
void checkSceneFile(const Json& j, const std::string& label) {
  if (!j.is_object())
    throw ContentError(label, "", "a scene {\"scene\": name, \"objects\": [...]}");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "scene" && k != "objects" && (k.empty() || k[0] != '$'))
      throw ContentError(label, "/" + k, "one of \"scene\", \"objects\"");
  }
  if (!j.contains("objects") || !j["objects"].is_array())
    throw ContentError(label, "/objects", "an array of object nodes");
}
}  // namespace

struct SceneManager::Job {
  std::shared_ptr<SceneLoadOperation> op;
  std::string label;
  int stage = 0;  // 0 read, 1 templates, 2 objects, 3 references, 4 activation
  Json json;
  std::vector<std::string> templateNames;
  // Position in the current stage's list: template names first, then top-level objects.
  size_t next = 0;
  std::unique_ptr<SceneReader> reader;
  size_t totalUnits = 1;
  size_t doneUnits = 0;
};

SceneManager::SceneManager(Engine& engine) : engine_(engine), templates_(engine) {
  g_instance = this;
  engine_.addSystem(this);
}

SceneManager::~SceneManager() {
  engine_.removeSystem(this);
  // A manager made later may have taken the pointer over and must keep it.
  if (g_instance == this) g_instance = nullptr;
}

SceneManager* SceneManager::instance() { return g_instance; }

void SceneManager::activate(std::vector<GameObject*>& tops) {
  // The old scene goes at once so that finds during creation see only the new one.
  std::vector<GameObject*> old;
  // Collected first, so that destroying does not disturb the root list being walked.
  for (GameObject* r : engine_.roots())
    if (!r->dontDestroyOnLoad()) old.push_back(r);
  for (GameObject* r : old) engine_.destroyImmediate(r);
  engine_.addToScene(tops);
}

bool SceneManager::loadSceneFromJson(const Json& j, const std::string& label, std::string* error) {
  std::vector<GameObject*> built;
  try {
    checkSceneFile(j, label);
    SceneReader reader(engine_, templates_, label, SceneReader::Target::Scene);
    const Json& objs = j["objects"];
    reader.push("objects");
    for (size_t i = 0; i < objs.size(); ++i) reader.buildNode(objs[i], nullptr, std::to_string(i));
    reader.pop();
    // Taken before resolve() so that the handler below can destroy these objects when a reference
    // fails.
    built = reader.tops();
    reader.resolve();
    active_ = j.value("scene", label);
    activate(built);
    return true;
  } catch (const ContentError& e) {
    for (GameObject* g : built) engine_.destroyImmediate(g);
    error_ = e.what();
    if (error) *error = e.what();
    Log::error(e.what());
    return false;
  }
}

bool SceneManager::loadScene(const std::string& name, std::string* error) {
  std::string label = "scenes/" + name + ".scene.json";
  try {
    Json j = SceneReader::parseFile(label, ContentPaths::scene(name).string());
    return loadSceneFromJson(j, label, error);
  } catch (const ContentError& e) {
    error_ = e.what();
    if (error) *error = e.what();
    Log::error(e.what());
    return false;
  }
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  job_ = std::make_unique<Job>();
  job_->op = op;
  job_->label = "scenes/" + name + ".scene.json";
  return op;
}

void SceneManager::setLoadBudget(SceneLoadBudget budget) { budget_ = std::move(budget); }

double SceneManager::now() const {
  if (budget_.clock) return budget_.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool SceneManager::work(Job& job) {
  const bool byObjects = budget_.objects > 0;
  const double start = byObjects ? 0.0 : now();
  const auto objectsAtStart = static_cast<std::ptrdiff_t>(engine_.objectCount());
  for (size_t steps = 0;; ++steps) {
    // Bringing the scene in is a frame's work of its own.
    if (job.stage == 3 && steps > 0) return false;
    if (step(job)) return true;
    if (job.stage == 3 && !job.op->allowSceneActivation) return false;
    // The budget is tested after a step, so a frame runs at least one step and a large one can
    // overrun. With a budget of 10 objects and steps that each raise the count by 4, the first
    // gives 4 + 0 + 1 = 5 and work goes on, the second 8 + 1 + 1 = 10 and the frame ends.
    const auto made = static_cast<std::ptrdiff_t>(engine_.objectCount()) - objectsAtStart;
    const bool spent = byObjects ? made + static_cast<std::ptrdiff_t>(steps) + 1 >= budget_.objects
                                 : now() - start >= budget_.seconds;
    if (spent) return false;
  }
}

bool SceneManager::step(Job& job) {
  switch (job.stage) {
    case 0: {
      job.json = SceneReader::parseFile(job.label, ContentPaths::scene(job.op->sceneName).string());
      checkSceneFile(job.json, job.label);
      collectTemplates(job.json, job.templateNames);
      job.reader =
          std::make_unique<SceneReader>(engine_, templates_, job.label, SceneReader::Target::Scene);
      // One unit each for reading and resolving, the rest for templates and objects. With 3
      // templates and 5 objects the total is 10: progress is 0.09 after reading and 0.9 after
      // resolving.
      job.totalUnits = 2 + job.templateNames.size() + job.json["objects"].size();
      job.stage = 1;
      break;
    }
    case 1:
      if (job.next < job.templateNames.size()) {
        templates_.get(job.templateNames[job.next++]);
      } else {
        job.next = 0;
        job.stage = 2;
        // Goes straight on to the first object, so that changing stage is not a step of its own.
        // The inner call counts the unit; returning here keeps it from being counted twice.
        return step(job);
      }
      break;
    case 2: {
      const Json& objs = job.json["objects"];
      if (job.next < objs.size()) {
        job.reader->push("objects");
        job.reader->buildNode(objs[job.next], nullptr, std::to_string(job.next));
        job.reader->pop();
        ++job.next;
      } else {
        job.reader->resolve();
        job.stage = 3;
      }
      break;
    }
    case 3:
      // Loaded but held back: the job waits in this stage until the flag is set on the operation.
      if (!job.op->allowSceneActivation) return false;
      {
        std::vector<GameObject*> tops = job.reader->tops();
        active_ = job.json.value("scene", job.op->sceneName);
        activate(tops);
      }
      job.stage = 4;
      return true;
  }
  ++job.doneUnits;
  job.op->progress =
      std::min(0.9f, 0.9f * static_cast<float>(job.doneUnits) / static_cast<float>(job.totalUnits));
  return false;
}

void SceneManager::endFrame() {
  if (!job_) return;
  Job& job = *job_;
  try {
    if (work(job)) {
      job.op->progress = 1.f;
      job.op->isDone = true;
      job_.reset();
    }
  } catch (const ContentError& e) {
    // Objects built so far are not in the scene yet, so they have to be destroyed here. The reader
    // is still null when the file itself was at fault.
    if (job.reader)
      for (GameObject* g : job.reader->tops()) engine_.destroyImmediate(g);
    job.op->failed = true;
    job.op->error = e.what();
    error_ = e.what();
    Log::error(e.what());
    job_.reset();
  }
}

}  // namespace eng
