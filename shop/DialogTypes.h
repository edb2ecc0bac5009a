#pragma once
// The dialog's vocabulary: which buttons it shows, which one was pressed, and the caller's
// callback that hears about it.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"

enum class DialogType { OkOnly = 0, YesNo = 1 };
enum class DialogResult { Yes = 0, No = 1, Ok = 2 };

// Receives the pressed button; may be empty.
using DialogCallback = std::function<void(DialogResult)>;

template <>
struct eng::EnumNames<DialogType> {
  static const std::vector<std::pair<DialogType, const char*>>& list();
};

template <>
struct eng::EnumNames<DialogResult> {
  static const std::vector<std::pair<DialogResult, const char*>>& list();
};
