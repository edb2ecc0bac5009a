#pragma once
// A text label laid out in its object's rect. With `markup` on, colour tags
// ("<color=red>3</color> coins") colour parts of the text; see RichText.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

struct TextSpan;

class Text : public Component {
 public:
  enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  Text();
  ~Text() override;

  std::string text;
  float fontSize = 40.0f;  // canvas units per em
  Color color{1, 1, 1, 1};
  Alignment alignment = Alignment::UpperLeft;
  bool bold = false;
  bool markup = true;
  bool wrap = true;
  Color shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
  bool raycastTarget = false;     // labels let presses through to what lies below

  // Replaces the text.
  void setText(const std::string& value) { text = value; }
  // The text as coloured spans (markup parsed when on); cached until text, colour or markup
  // change.
  const std::vector<TextSpan>& spans() const;

  static void describe(TypeBuilder<Text>& b);

 private:
  mutable std::vector<TextSpan> spans_;
  mutable std::string spansSource_;
  mutable Color spansColor_{-1, -1, -1, -1};
  mutable bool spansMarkup_ = false;
};

template <>
struct EnumNames<Text::Alignment> {
  static const std::vector<std::pair<Text::Alignment, const char*>>& list();
};

}  // namespace eng
