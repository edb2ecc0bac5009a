#include "platform/audio/OpenALStream.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace eng {

std::unique_ptr<OpenALStream> OpenALStream::open(unsigned source,
                                                 std::shared_ptr<const std::string> vorbis,
                                                 const std::string& name, std::string* error) {
  auto decoder = VorbisDecoder::open(std::move(vorbis), name, error);
  if (!decoder) return nullptr;
  alGetError();
  std::unique_ptr<OpenALStream> s(new OpenALStream(source, std::move(decoder)));
  s->free_.resize(kQueued);
  alGenBuffers(kQueued, s->free_.data());
  if (ALenum err = alGetError(); err != AL_NO_ERROR) {
    if (error)
      *error = name + ": OpenAL has no buffers for a stream (AL error " + std::to_string(err) + ")";
    s->free_.clear();
    return nullptr;
  }
  return s;
}

OpenALStream::OpenALStream(unsigned source, std::unique_ptr<VorbisDecoder> decoder)
    : source_(source), decoder_(std::move(decoder)), rate_(decoder_->sampleRate()) {
  piece_.resize(static_cast<size_t>(kPieceFrames) * decoder_->channels());
  // The stream loops by itself; the source must play its queue once.
  alSourcei(source_, AL_LOOPING, AL_FALSE);
}

OpenALStream::~OpenALStream() {
  flush();
  if (!free_.empty()) alDeleteBuffers(static_cast<ALsizei>(free_.size()), free_.data());
}

void OpenALStream::flush() {
  alSourceStop(source_);
  // A stopped source has played its whole queue: all of it comes off, then the source is
  // cleared of any buffer.
  unqueueProcessed();
  alSourcei(source_, AL_BUFFER, 0);
  for (unsigned b : queued_) free_.push_back(b);
  queued_.clear();
  queuedFrames_.clear();
}

void OpenALStream::unqueueProcessed() {
  ALint done = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
  while (done-- > 0 && !queued_.empty()) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source_, 1, &b);
    // Buffers come off in the order they went on.
    headFrame_ += queuedFrames_.front();
    if (decoder_->frames() > 0) headFrame_ %= decoder_->frames();
    queued_.pop_front();
    queuedFrames_.pop_front();
    free_.push_back(b);
  }
}

int OpenALStream::queue(int pieces) {
  const int channels = decoder_->channels();
  const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  int queuedNow = 0;
  while (queuedNow < pieces && !free_.empty() && !decodedToEnd_) {
    int got = decoder_->read(piece_.data(), kPieceFrames);
    // A looping clip goes on from its start within the same piece, so the seam is sample exact.
    while (got < kPieceFrames && looping_) {
      if (!decoder_->seek(0)) break;
      const int more =
          decoder_->read(piece_.data() + static_cast<size_t>(got) * channels, kPieceFrames - got);
      if (more <= 0) break;
      got += more;
    }
    if (got < kPieceFrames && !looping_) decodedToEnd_ = true;
    if (got <= 0) break;
    const ALuint b = free_.back();
    alBufferData(b, format, piece_.data(),
                 static_cast<ALsizei>(static_cast<size_t>(got) * channels * sizeof(int16_t)),
                 rate_);
    alSourceQueueBuffers(source_, 1, &b);
    free_.pop_back();
    queued_.push_back(b);
    queuedFrames_.push_back(got);
    ++queuedNow;
  }
  return queuedNow;
}

void OpenALStream::play(double seconds) {
  flush();
  const int64_t frames = decoder_->frames();
  const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(std::llround(seconds * rate_)), 0,
                                         std::max<int64_t>(0, frames - 1));
  if (!decoder_->seek(at)) {
    Log::warn("audio: a stream could not be sought to " + std::to_string(seconds) + " s");
    decoder_->seek(0);
  }
  headFrame_ = decoder_->position();
  decodedToEnd_ = false;
  // Enough to start on; the rest of the queue fills over the next frames.
  queue(2);
  alSourcePlay(source_);
  state_ = State::Playing;
}

void OpenALStream::stop() {
  flush();
  decoder_->seek(0);
  headFrame_ = 0;
  decodedToEnd_ = false;
  state_ = State::Stopped;
}

void OpenALStream::pause() {
  if (state_ != State::Playing) return;
  alSourcePause(source_);
  state_ = State::Paused;
}

void OpenALStream::unpause() {
  if (state_ != State::Paused) return;
  alSourcePlay(source_);
  state_ = State::Playing;
}

void OpenALStream::update() {
  if (state_ == State::Stopped) return;
  unqueueProcessed();
  // Two pieces a frame at most keep a frame's decoding short; the queue refills faster than
  // it plays all the same.
  queue(2);
  if (state_ != State::Playing) return;
  ALint st = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &st);
  if (st == AL_PLAYING) return;
  if (queued_.empty()) {
    // The end of a clip played once.
    stop();
    return;
  }
  // The queue ran dry (a long frame): go on from where it stopped.
  alSourcePlay(source_);
}

double OpenALStream::time() const {
  if (state_ == State::Stopped) return 0.0;
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  const int64_t frames = std::max<int64_t>(1, decoder_->frames());
  return static_cast<double>((headFrame_ + offset) % frames) / rate_;
}

}  // namespace eng
