#pragma once
// One voice's playing of a streamed clip: the clip is decoded a piece at a time into a short
// queue of OpenAL buffers on the voice's source, topped up once a frame, so a long sound never
// sits decoded in memory. It loops by decoding from the start again (sample for sample, so the
// seam is the clip's own), seeks, and reports where it is as a whole buffer would.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/VorbisDecoder.h"

namespace eng {

class OpenALStream {
 public:
  // Pieces of this many frames, at most kQueued of them queued (about 1.5 s at 44.1 kHz, so a
  // frame that takes long does not starve the sound).
  static constexpr int kPieceFrames = 8192;
  static constexpr int kQueued = 8;

  // A stream of `vorbis` on `source` (an OpenAL source of the current context, stopped, which
  // the stream uses until it is destroyed); null with the reason when it cannot be opened.
  static std::unique_ptr<OpenALStream> open(unsigned source,
                                            std::shared_ptr<const std::string> vorbis,
                                            const std::string& name, std::string* error);
  ~OpenALStream();  // stops the source and takes its buffers back
  OpenALStream(const OpenALStream&) = delete;
  OpenALStream& operator=(const OpenALStream&) = delete;

  // Plays from `seconds` into the clip (clamped), also when already playing.
  void play(double seconds);
  // Stops and rewinds.
  void stop();
  void pause();
  void unpause();
  void setLooping(bool looping) { looping_ = looping; }
  // Tops the queue up and recovers from an underrun; once a frame.
  void update();

  bool playing() const { return state_ == State::Playing; }
  bool paused() const { return state_ == State::Paused; }
  // Seconds into the clip of what is heard (0 when stopped).
  double time() const;
  double length() const { return static_cast<double>(decoder_->frames()) / rate_; }

 private:
  enum class State { Stopped, Playing, Paused };
  OpenALStream(unsigned source, std::unique_ptr<VorbisDecoder> decoder);
  // Decodes and queues up to `pieces` pieces; returns how many were queued.
  int queue(int pieces);
  // Takes finished pieces off the source.
  void unqueueProcessed();
  // Stops the source and empties its queue.
  void flush();

  unsigned source_;
  std::unique_ptr<VorbisDecoder> decoder_;
  int rate_;
  std::vector<unsigned> free_;    // buffers not on the source
  std::deque<unsigned> queued_;   // on the source, in playing order
  std::deque<int> queuedFrames_;  // the frames each queued buffer holds
  int64_t headFrame_ = 0;         // the clip's frame at the start of the first queued buffer
  bool looping_ = false;
  bool decodedToEnd_ = false;  // the clip's end is queued and nothing follows it
  State state_ = State::Stopped;
  std::vector<int16_t> piece_;
};

}  // namespace eng
