/*
 * Holds a label's text and turns it into coloured spans on demand. spans() compares the text,
 * colour and markup flag with those of its last run and rebuilds only on a difference, so the
 * fields can be assigned directly without any notice.
 */
#include "platform/ui/Text.h"

#include "platform/render/FrameDrawList.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiColor.h"

namespace eng {

// Both are defined here because the header only forward-declares TextSpan, and the span vector
// needs the complete type to destroy its elements.
Text::Text() = default;
Text::~Text() = default;

const std::vector<TextSpan>& Text::spans() const {
  // The returned reference is to the cache itself, so a later call after a change overwrites what
  // it shows.
  if (text == spansSource_ && color == spansColor_ && markup == spansMarkup_) return spans_;
  spansSource_ = text;
  spansColor_ = color;
  spansMarkup_ = markup;
  // Written over the last spans, whose strings keep their storage (a score changes each frame).
  if (markup) {
    RichText::parse(text, toVec4(color), spans_);
  } else if (text.empty()) {
    spans_.clear();
  } else {
    // Resizing to one span, not clearing, keeps the first string's buffer for the assignment
    // below.
    spans_.resize(1);
    spans_[0].text.assign(text);
    spans_[0].color = toVec4(color);
  }
  return spans_;
}

void Text::describe(TypeBuilder<Text>& b) {
  b.field<&Text::text>("text")
      .field<&Text::fontSize>("fontSize")
      .field<&Text::color>("color")
      .field<&Text::alignment>("alignment")
      .field<&Text::bold>("bold")
      .field<&Text::markup>("markup")
      .field<&Text::wrap>("wrap")
      .field<&Text::shadowColor>("shadowColor")
      .field<&Text::raycastTarget>("raycastTarget")
      .op<&Text::setText>("SetText");
}

const std::vector<std::pair<Text::Alignment, const char*>>& EnumNames<Text::Alignment>::list() {
  using A = Text::Alignment;
  static const std::vector<std::pair<A, const char*>> names = {
      {A::UpperLeft, "UpperLeft"},       {A::UpperCenter, "UpperCenter"},
      {A::UpperRight, "UpperRight"},     {A::MiddleLeft, "MiddleLeft"},
      {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
      {A::LowerLeft, "LowerLeft"},       {A::LowerCenter, "LowerCenter"},
      {A::LowerRight, "LowerRight"}};
  return names;
}

}  // namespace eng
