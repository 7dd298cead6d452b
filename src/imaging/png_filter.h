#pragma once

#include <cstddef>
#include <cstdint>

namespace quill::detail {

// One PNG scanline filtered with the filter (None, Sub, Up, Average or Paeth) whose output
// has the smallest sum of absolute values as signed bytes: out[0] is the filter type, the
// n filtered bytes follow. `prev` is the row above (zeros for the first row); bpp is the
// number of bytes per pixel (3 or 4).
using FilterRowFn = void (*)(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp,
                             uint8_t* out);

void FilterRowPortable(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp, uint8_t* out);
// The same bytes with AVX2; only where PngFilterAvx2Available().
void FilterRowAvx2(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp, uint8_t* out);
bool PngFilterAvx2Available();

// True when at least 80 % of the row's pixels repeat the pixel to their left or the one
// above: drawn content (windows, text) whose exact repeats deflate finds best unfiltered,
// so such rows take filter None. Photo rows stop the count early.
bool RowRepeatsItself(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp);

// The fastest of the two on this processor.
FilterRowFn FastestFilterRow();

}  // namespace quill::detail
