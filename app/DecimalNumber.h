#pragma once
// Numbers typed by people (flags, replay lines) are plain decimals: "12", "0.5", "-3",
// "2.5e1". Hex ("0x10"), "inf", "nan", a leading '+', spaces and values past the double
// range are refused, so that a typo never becomes a different number or a time that
// never comes.
#include <string_view>

// The finite decimal number `text` spells in full, into `out`; false for anything else.
bool parseDecimal(std::string_view text, double& out);
