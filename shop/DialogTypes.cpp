/*
 * Pairs each dialog enum value with its text name; each table is built on the first call and
 * returned by reference, so it stays valid until program exit.
 */
#include "shop/DialogTypes.h"

const std::vector<std::pair<DialogType, const char*>>& eng::EnumNames<DialogType>::list() {
  static const std::vector<std::pair<DialogType, const char*>> l = {{DialogType::OkOnly, "OkOnly"},
                                                                    {DialogType::YesNo, "YesNo"}};
  return l;
}

const std::vector<std::pair<DialogResult, const char*>>& eng::EnumNames<DialogResult>::list() {
  static const std::vector<std::pair<DialogResult, const char*>> l = {
      {DialogResult::Yes, "Yes"}, {DialogResult::No, "No"}, {DialogResult::Ok, "Ok"}};
  return l;
}
