// The run code reader: any bytes as a pasted code or a link's ?race= value, and (first byte
// odd) any bytes behind a right checksum, which reach the reading of the run itself. A code
// that reads writes back to a code that reads as the same run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "races/RunCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string code(input);
  if (!input.empty() && (input[0] & 1)) code = RunCode::fromBytes(input.substr(1));
  const std::optional<RunRecord> run = RunCode::read(code, error);
  if (!run) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string again = RunCode::write(*run);
  const std::optional<RunRecord> back = RunCode::read(again, error);
  if (!back || !(*back == *run)) std::abort();
  return 0;
}
