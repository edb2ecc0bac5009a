#pragma once
#include <filesystem>
#include <string>

namespace testing_support {
// A fresh, empty directory for one test, under the build tree.
std::filesystem::path freshDir(const std::string& name);
}  // namespace testing_support
