#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sound/tone_timeline.h"

namespace tavorin {
namespace {

// One audio callback's work: render a device buffer and forget what has passed. The callback
// holds the sink's lock meanwhile, so its cost bounds how long play() can be kept waiting.
void render_blocks(benchmark::State& state, int pitch_hz) {
  const auto block = static_cast<std::size_t>(state.range(0));
  ToneTimeline timeline(48000);
  std::vector<float> buffer(block);
  std::int64_t position = 0;
  for (auto _ : state) {
    if (position >= timeline.end_sample()) {
      timeline.add(pitch_hz, 13, position);
    }
    timeline.render(position, buffer);
    position += static_cast<std::int64_t>(block);
    timeline.forget_before(position);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(block));
}

void BM_CallbackSounding(benchmark::State& state) {
  render_blocks(state, 1000);
}
void BM_CallbackSilent(benchmark::State& state) {
  render_blocks(state, 10);
}

BENCHMARK(BM_CallbackSounding)->Arg(512)->Arg(4096);
BENCHMARK(BM_CallbackSilent)->Arg(512)->Arg(4096);

}  // namespace
}  // namespace tavorin
