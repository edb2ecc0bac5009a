/*
 * Turns Ogg Vorbis bytes held in memory into interleaved 16-bit samples through stb_vorbis. open()
 * checks the stream and hands out a decoder that owns the library handle and a share of the bytes;
 * read() and seek() then work from one current frame. decode() runs the same path once from start
 * to end and keeps only the samples.
 */
#include "platform/audio/VorbisDecoder.h"

#include <algorithm>
#include <climits>

#include "platform/audio/PcmCheck.h"

// The decoder itself: stb_vorbis from Debian's libstb-dev, compiled here alone (its
// implementation defines short macro names that no other file should see). Files are read
// from memory, never through stdio.
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

namespace eng {

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(std::shared_ptr<const std::string> bytes,
                                                   const std::string& name, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<VorbisDecoder> {
    if (error) *error = name + ": " + why;
    return nullptr;
  };
  if (!bytes || bytes->empty()) return fail("empty file (no Ogg Vorbis stream)");
  // stb_vorbis takes the length as an int, so the size has to fit before the cast below.
  if (bytes->size() > static_cast<size_t>(INT_MAX)) return fail("too large for a sound");
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                         static_cast<int>(bytes->size()), &code, nullptr);
  if (!v) {
    return fail(bytes->compare(0, 4, "OggS") != 0
                    ? "not an Ogg Vorbis file (no Ogg page at the start)"
                    : "a broken Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")");
  }
  std::unique_ptr<VorbisDecoder> d(new VorbisDecoder());
  // The decoder takes the handle before the remaining check, so that its destructor closes the
  // handle when that check fails.
  d->vorbis_ = v;
  // The library goes on reading from this buffer while the handle lives; moving the pointer leaves
  // the buffer itself where it is.
  d->bytes_ = std::move(bytes);
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  d->rate_ = static_cast<int>(info.sample_rate);
  d->channels_ = info.channels;
  d->frames_ = stb_vorbis_stream_length_in_samples(v);
  // The same rule as for decoded clips: what a device would refuse is refused here.
  std::string why;
  if (!PcmCheck::playable(d->channels_, d->rate_, d->frames_, &why)) return fail(why);
  return d;
}

std::optional<PcmData> VorbisDecoder::decode(std::shared_ptr<const std::string> bytes,
                                             const std::string& name, std::string* error) {
  auto d = open(std::move(bytes), name, error);
  if (!d) return std::nullopt;
  PcmData pcm;
  pcm.sampleRate = d->rate_;
  pcm.channels = d->channels_;
  pcm.samples.resize(static_cast<size_t>(d->frames_) * d->channels_);
  const int got = d->read(pcm.samples.data(), static_cast<int>(d->frames_));
  // A stream that delivers less than the length it states is a failure, so no caller gets a clip
  // with a silent tail.
  if (got != d->frames_) {
    if (error) {
      *error = name + ": the stream ends after " + std::to_string(got) + " of its " +
               std::to_string(d->frames_) + " frames";
    }
    return std::nullopt;
  }
  return pcm;
}

VorbisDecoder::~VorbisDecoder() {
  if (vorbis_) stb_vorbis_close(vorbis_);
}

int VorbisDecoder::read(int16_t* out, int frames) {
  int done = 0;
  while (done < frames) {
    // Room is given in shorts but the result counts frames: with 100 stereo frames still wanted,
    // 200 is passed and at most 100 comes back.
    const int n = stb_vorbis_get_samples_short_interleaved(
        vorbis_, channels_, out + static_cast<size_t>(done) * channels_,
        (frames - done) * channels_);
    if (n <= 0) break;
    done += n;
  }
  position_ += done;
  return done;
}

bool VorbisDecoder::seek(int64_t frame) {
  // A frame of -5 becomes 0, which takes the rewind call; position_ changes only when the library
  // reports success.
  frame = std::clamp<int64_t>(frame, 0, frames_);
  const bool ok = frame == 0 ? stb_vorbis_seek_start(vorbis_) != 0
                             : stb_vorbis_seek(vorbis_, static_cast<unsigned>(frame)) != 0;
  if (ok) position_ = frame;
  return ok;
}

}  // namespace eng
