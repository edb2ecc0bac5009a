/*
 * Builds a row of 3D characters by copying models and laying the copies out along the local x axis
 * of a root object. The word is placed once from start, while the digits are rebuilt from the
 * saved total on each RefreshScore call. awake has to run first, since it finds the two roots;
 * without its root, either step returns and places nothing.
 */
#include "scoring/ScoreBoard.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

// The cast to unsigned char matters: tolower is undefined for negative char values other than EOF.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Where the digit models wait, out of sight.
constexpr glm::vec3 kParked{0.f, 0.f, -5000.f};

}  // namespace

void ScoreBoard::awake() {
  scoreRoot = gameObject()->findChild("score");
  letterRoot = gameObject()->findChild("letters");
  if (!scoreRoot.get() || !letterRoot.get())
    eng::Log::warn(
        "ScoreBoard on \"" + gameObject()->name() +
        "\": needs the children \"score\" and \"letters\"; what has no place is not shown");
  // Only the models are parked here; a copy made by getNumber starts at its model's position until
  // place moves it onto the board.
  for (const auto& n : numbers)
    if (eng::GameObject* digit = n.get()) digit->transform().setPosition(kParked);
}

void ScoreBoard::start() { writeScore(); }

void ScoreBoard::place(eng::GameObject* copy, eng::GameObject* root, float x) {
  // The copy keeps its world size and turn; only its place on the board is set.
  copy->transform().setParent(&root->transform(), true);
  copy->transform().setLocalPosition({x, 0.f, 0.f});
}

void ScoreBoard::writeScore() {
  eng::GameObject* holder = letters.get();
  eng::GameObject* root = letterRoot.get();
  if (!holder || !root) return;
  eng::Engine* e = gameObject()->engine();
  float x = 0.f;
  for (char c : std::string("SCORE")) {
    const std::string letter(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    eng::GameObject* copy = nullptr;
    for (eng::Transform* child : holder->transform().children()) {
      if (lower(child->gameObject()->name()) != letter) continue;
      copy = e->instantiate(*child->gameObject(), child->position(), glm::quat(1, 0, 0, 0));
    }
    // A letter without a model takes no space, because x moves only after a placement. With all
    // five present they sit at 0, -0.42, -0.84, -1.26 and -1.68.
    if (!copy) continue;
    place(copy, root, x);
    x -= kLetterSpacing;
  }
}

void ScoreBoard::RefreshScore() {
  eng::GameObject* root = scoreRoot.get();
  if (!root) return;
  eng::Engine* e = gameObject()->engine();
  for (eng::Transform* child : root->transform().children()) e->destroy(child->gameObject());
  const std::string digits = std::to_string(eng::Prefs::getInt("totalScore", 0));
  float x = 0.f;
  // Digits run from the most significant towards negative x: a total of 120 puts 1 at 0, 2 at
  // -0.25 and 0 at -0.5.
  for (char d : digits) {
    eng::GameObject* copy = getNumber(std::string(1, d));
    if (!copy) continue;
    place(copy, root, x);
    x -= kDigitSpacing;
  }
}

eng::GameObject* ScoreBoard::getNumber(const std::string& number) {
  const std::string wanted = lower(number);
  for (const auto& n : numbers) {
    eng::GameObject* model = n.get();
    if (model && lower(model->name()) == wanted)
      return gameObject()->engine()->instantiate(*model, model->transform().position(),
                                                 glm::quat(1, 0, 0, 0));
  }
  return nullptr;
}

void ScoreBoard::describe(eng::TypeBuilder<ScoreBoard>& b) {
  b.field<&ScoreBoard::numbers>("numbers")
      .field<&ScoreBoard::letters>("letters")
      .op<&ScoreBoard::writeScore>("writeScore")
      .op<&ScoreBoard::RefreshScore>("RefreshScore");
}
