// Costs of the value operations on the per-turn and per-row paths.
#include <benchmark/benchmark.h>

#include "runtime/values/packed.h"
#include "runtime/values/picture.h"

namespace {

// Times single formatting and packed-store calls. Pictures are parsed and the field is made before
// each loop, which leaves the call and a small input step to be measured. The numeric inputs grow
// by one each pass, so successive calls see different values.
void BM_PictureFormatWhole(benchmark::State& state) {
  const runtime::Picture picture = *runtime::Picture::parse("@n-12b");
  double v = 1234567.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(picture.format(v));
    v += 1;
  }
}
BENCHMARK(BM_PictureFormatWhole);

void BM_PictureFormatDate(benchmark::State& state) {
  const runtime::Picture picture = *runtime::Picture::parse("@d6.");
  double v = 739000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(picture.format(v));
    v += 1;
  }
}
BENCHMARK(BM_PictureFormatDate);

void BM_PackedSetFraction(benchmark::State& state) {
  runtime::Packed6 field;
  double v = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(field.set(v));
    // Whole steps keep the fraction near .5678, so each set has decimals to deal with.
    v += 1;
  }
}
BENCHMARK(BM_PackedSetFraction);

}  // namespace

namespace {

void BM_PictureFormatKeyAsDate(benchmark::State& state) {
  const runtime::Picture picture = *runtime::Picture::parse("@d6.");
  // Starts from space-padded text instead of a number, unlike BM_PictureFormatDate.
  for (auto _ : state) benchmark::DoNotOptimize(picture.format_text("739000  "));
}
BENCHMARK(BM_PictureFormatKeyAsDate);

}  // namespace
