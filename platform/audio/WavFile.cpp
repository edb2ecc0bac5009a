/*
 * Converts between 16-bit PCM samples and RIFF bytes held whole in memory. Loading reads the file
 * into a string and hands it to the parser, which walks the chunks, remembers the format fields
 * and returns as soon as it has read a data chunk, so the format chunk has to come first. Saving
 * checks the clip, builds the complete image in a string and moves it into place with a rename.
 * Failures come back as a return value plus an optional message.
 */
#include "platform/audio/WavFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {
namespace {

// Little-endian whatever the host order. Each byte passes through uint8_t because a plain char may
// be signed, and 0x80 or above would then smear ones over the higher bytes. There is no bounds
// check here, so callers make sure the bytes exist.
uint32_t readU32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t readU16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void putU32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}

std::optional<PcmData> fail(std::string* error, const std::string& name, const std::string& what) {
  if (error) *error = name + ": " + what;
  return std::nullopt;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::optional<PcmData> WavFile::load(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, path.string(), "cannot open the file");
  std::ostringstream bytes;
  // An empty file leaves the string empty, and the parser then reports it as too short.
  bytes << in.rdbuf();
  if (in.bad()) return fail(error, path.string(), "read error");
  return parse(bytes.str(), path.string(), error);
}

std::optional<PcmData> WavFile::parse(const std::string& b, const std::string& name,
                                      std::string* error) {
  if (b.size() < 12) {
    return fail(error, name,
                "truncated: " + std::to_string(b.size()) + " bytes is too short for a RIFF header");
  }
  // Bytes 4 to 7 hold the declared RIFF size, which is not consulted; the real length of the
  // string sets the limits.
  if (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    return fail(error, name, "not a WAV file (no RIFF/WAVE header)");
  }
  bool haveFormat = false;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  size_t at = 12;
  // A chunk header takes 8 bytes, so a shorter tail ends the walk instead of being read past its
  // end.
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    uint32_t size = readU32(b, at + 4);
    size_t body = at + 8;
    size_t remaining = b.size() - body;
    if (id == "fmt ") {
      // Both tests are needed: the declared size may be too small, or the file may stop before the
      // 16 bytes read below.
      if (size < 16 || remaining < 16) return fail(error, name, "truncated 'fmt ' chunk");
      uint16_t format = readU16(b, body);
      channels = readU16(b, body + 2);
      rate = readU32(b, body + 4);
      bits = readU16(b, body + 14);
      if (format == kFormatExtensible && size >= 40 && remaining >= 40) {
        format = readU16(b, body + 24);  // the sub-format GUID starts with the plain format code
      }
      if (format != kFormatPcm) {
        return fail(
            error, name,
            "unsupported format code " + std::to_string(format) + " (only integer PCM is read)");
      }
      if (bits != 16) {
        return fail(error, name,
                    "unsupported sample size of " + std::to_string(bits) +
                        " bits (only 16-bit PCM is read)");
      }
      if (channels < 1 || channels > 8) {
        return fail(error, name, "bad channel count " + std::to_string(channels));
      }
      if (rate < 1000 || rate > 384000) {
        return fail(error, name, "bad sample rate " + std::to_string(rate));
      }
      haveFormat = true;
    } else if (id == "data") {
      // The channel count gives the frame size, so samples can't be checked before the format is
      // known.
      if (!haveFormat) return fail(error, name, "'data' chunk comes before the 'fmt ' chunk");
      if (size > remaining) {
        return fail(error, name,
                    "truncated: the data chunk declares " + std::to_string(size) +
                        " bytes but only " + std::to_string(remaining) + " are present");
      }
      // Stereo has 4 bytes per frame: a chunk of 12 bytes holds 3 frames, while one of 10 is
      // refused.
      size_t frameBytes = static_cast<size_t>(channels) * 2;
      if (size % frameBytes != 0) {
        return fail(error, name,
                    "data chunk of " + std::to_string(size) +
                        " bytes is not a whole number of sample frames");
      }
      PcmData pcm;
      pcm.sampleRate = static_cast<int>(rate);
      pcm.channels = channels;
      pcm.samples.resize(size / 2);
      for (size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] = static_cast<int16_t>(readU16(b, body + 2 * i));
      }
      return pcm;
    }
    // A skipped chunk that claims more than is left ends the walk, and the messages below tell
    // which chunk was not found.
    if (size > remaining) break;
    // A chunk of 5 bytes whose body starts at 20 puts the next header at 26, not 25.
    at = body + size + (size & 1u);  // chunks are padded to an even length
  }
  if (!haveFormat) return fail(error, name, "no 'fmt ' chunk (truncated or not a sound file)");
  return fail(error, name, "no 'data' chunk (truncated file?)");
}

bool WavFile::save(const std::filesystem::path& path, const PcmData& pcm, std::string* error) {
  auto setError = [&](const std::string& what) {
    if (error) *error = path.string() + ": " + what;
    return false;
  };
  if (pcm.channels < 1 || pcm.channels > 8 || pcm.sampleRate <= 0) {
    return setError("cannot write: bad channel count or sample rate");
  }
  if (pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
    return setError("cannot write: sample count is not a multiple of the channel count");
  }
  uint64_t dataBytes = static_cast<uint64_t>(pcm.samples.size()) * 2;
  if (dataBytes > 0xFFFFFFF0ull) return setError("cannot write: too long for a WAV file");
  std::string b;
  b.reserve(44 + dataBytes);
  b += "RIFF";
  // The size counts what follows this field: 4 bytes of WAVE, 24 of format chunk and 8 of data
  // header make 36, plus the samples.
  putU32(b, static_cast<uint32_t>(36 + dataBytes));
  b += "WAVEfmt ";
  putU32(b, 16);
  putU16(b, kFormatPcm);
  putU16(b, static_cast<uint16_t>(pcm.channels));
  putU32(b, static_cast<uint32_t>(pcm.sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  putU32(b, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
  putU16(b, static_cast<uint16_t>(pcm.channels * 2));
  putU16(b, 16);
  b += "data";
  putU32(b, static_cast<uint32_t>(dataBytes));
  for (int16_t s : pcm.samples) putU16(b, static_cast<uint16_t>(s));

  // The suffix keeps the temporary file in the target's directory, so the rename doesn't have to
  // cross file systems.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return setError("cannot open for writing");
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    // Flushing before the test brings out errors from data still in the buffer. The enclosing
    // scope then closes the file ahead of the rename.
    out.flush();
    if (!out) return setError("write error");
  }
  std::error_code ec;
  // The error_code form reports failure through the return value, where the other overload would
  // throw.
  std::filesystem::rename(tmp, path, ec);
  if (ec) return setError("cannot replace the file: " + ec.message());
  return true;
}

}  // namespace eng
