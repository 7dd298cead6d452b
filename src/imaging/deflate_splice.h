#pragma once

#include <cstdint>
#include <vector>

namespace quill::detail {

// Turns a complete raw deflate stream into the leading piece of a longer one: the final
// block's BFINAL bit is cleared, and when the stream does not end on a byte boundary an empty
// stored block is appended, so that another raw deflate stream can follow it byte for byte.
// The stream grows by at most 5 bytes. Throws QuillError when it is not valid deflate data.
void MakeDeflateNonFinal(std::vector<uint8_t>& stream);

}  // namespace quill::detail
