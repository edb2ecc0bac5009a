// What decoding the game's sounds costs: a streamed clip's piece (what a frame may decode) and a
// whole short clip (what loading it decodes).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "platform/audio/OpenALStream.h"
#include "platform/audio/VorbisDecoder.h"

namespace {

std::shared_ptr<const std::string> bytesOf(const std::string& name) {
  std::ifstream in(std::string(STAMPEDE_GENERATED_DIR) + "/sounds/" + name + ".ogg",
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return std::make_shared<const std::string>(std::move(out).str());
}

// One piece of the run's music, round its loop; items are frames of sound.
void BM_StreamPiece(benchmark::State& state) {
  auto d = eng::VorbisDecoder::open(bytesOf("MusicGameLoop"), "MusicGameLoop", nullptr);
  if (!d) {
    state.SkipWithError("no MusicGameLoop.ogg (build the sounds target)");
    return;
  }
  std::vector<int16_t> piece(eng::OpenALStream::kPieceFrames);
  for (auto _ : state) {
    if (d->read(piece.data(), eng::OpenALStream::kPieceFrames) < eng::OpenALStream::kPieceFrames)
      d->seek(0);
    benchmark::DoNotOptimize(piece.data());
  }
  state.SetItemsProcessed(state.iterations() * eng::OpenALStream::kPieceFrames);
}
BENCHMARK(BM_StreamPiece);

void BM_DecodeShortClip(benchmark::State& state) {
  auto bytes = bytesOf("PowerupCoin");
  for (auto _ : state) benchmark::DoNotOptimize(eng::VorbisDecoder::decode(bytes, "", nullptr));
}
BENCHMARK(BM_DecodeShortClip);

}  // namespace

BENCHMARK_MAIN();
