// The cost of one tick (updateage plus buildtexts), with and without the
// recalculation of the calendar figures.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "age/age.h"
#include "age/datetime.h"
#include "age/texts.h"

namespace {

using kelvaron::AgeState;

// A reading as the clock gives it: day serial + ms of the day / 86,400,000.
double reading_at(std::int32_t serial, std::int64_t milliseconds_of_day) {
  return serial + static_cast<double>(milliseconds_of_day) / static_cast<double>(kelvaron::milliseconds_per_day);
}

// Ticks one second apart within one day of age, after a first tick has done
// the recalculation for that day. Days of age begin at 14:02:00, so the
// readings run from 14:02:00.500 to 14:01:59.500 the next day and the gate
// stays closed throughout.
void NonRecalculatingTick(benchmark::State& bench) {
  const std::int32_t first_day = kelvaron::encode_date(2024, 5, 17);
  const std::int64_t start = (14 * 3600 + 2 * 60) * 1000LL + 500;
  std::vector<double> readings;
  for (std::int64_t second = 0; second < 86'399; ++second) {
    const std::int64_t ms = start + 1000 * second;
    readings.push_back(reading_at(first_day + static_cast<std::int32_t>(ms / kelvaron::milliseconds_per_day),
                                  ms % kelvaron::milliseconds_per_day));
  }

  AgeState state{.birthtime = kelvaron::birth_instant()};
  kelvaron::updateage(state, readings.front());
  const std::int32_t daycount = state.daycount;

  std::size_t next = 0;
  for (auto _ : bench) {
    const kelvaron::TimeOfAge time = kelvaron::updateage(state, readings[next]);
    kelvaron::DisplayTexts texts = kelvaron::buildtexts(state, time);
    benchmark::DoNotOptimize(texts);
    if (++next == readings.size()) next = 0;
  }
  if (state.daycount != daycount) bench.SkipWithError("a tick recalculated");
}
BENCHMARK(NonRecalculatingTick);

// A tick at an age of bench.range(0) years that recalculates: each iteration
// starts from a fresh state, as the first tick after start-up does, so every
// tick steps through all the months and birthdays since birth. The reading
// lies in the middle of a month and away from any birthday.
void RecalculatingTick(benchmark::State& bench) {
  const auto years = static_cast<int>(bench.range(0));
  const double reading = kelvaron::encode_reading(2006 + years, 11, 15, 10, 30, 15, 250);
  const double birth = kelvaron::birth_instant();

  for (auto _ : bench) {
    AgeState state{.birthtime = birth};
    const kelvaron::TimeOfAge time = kelvaron::updateage(state, reading);
    kelvaron::DisplayTexts texts = kelvaron::buildtexts(state, time);
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(state);
  }

  AgeState check{.birthtime = birth};
  kelvaron::updateage(check, reading);
  if (check.years != years) bench.SkipWithError("the reading is not at the intended age");
  bench.counters["months_stepped"] = check.monthcount;
}
BENCHMARK(RecalculatingTick)->Arg(1)->Arg(18)->Arg(90);

}  // namespace

BENCHMARK_MAIN();
