#pragma once

#include "support/errors.h"

namespace quill {

// A failed request; what() is the text callers show (after "Send Error: " for uploads).
class HttpError : public QuillError {
public:
    using QuillError::QuillError;
};

}  // namespace quill
