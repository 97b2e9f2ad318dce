// Pictures: any picture text parses or is refused; a picture formats any value and any text,
// and a number it shows in full reads back as the value it shows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/values/picture.h"
#include "runtime/values/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string code = in.ConsumeRandomLengthString(24);
  const double value = in.ConsumeFloatingPoint<double>();
  const std::string text = in.ConsumeRandomLengthString(64);
  runtime::Result<runtime::Picture> picture = runtime::Picture::parse(code);
  if (!picture) return 0;
  const std::string shown = picture->format(value);
  (void)picture->format_text(text);
  (void)picture->read(text);
  (void)picture->rounded(value);
  if (picture->kind() == runtime::Picture::Kind::kNumber && shown.find('#') == std::string::npos &&
      !runtime::is_blank(shown)) {
    const std::optional<double> back = picture->read(shown);
    const std::optional<double> expected = picture->rounded(value);
    if (!back || !expected) std::abort();
    // The digits shown are the digits of the value rounded to the picture's decimals.
    const double scale = std::pow(10.0, picture->decimals());
    if (std::abs(*back - *expected) > std::abs(*expected) * 1e-12 + 0.5 / scale) std::abort();
  }
  return 0;
}
