#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quill {

// The bytes of a request body, read front to back as the request goes out. The size is fixed
// when the body is built, so the request can announce it before sending.
class BodySource {
public:
    virtual ~BodySource() = default;
    virtual uint64_t Size() const = 0;
    // Copies up to `max` further bytes into `out`; returns 0 only at the end. Throws
    // FileError when a file part can no longer be read or has shrunk.
    virtual size_t Read(char* out, size_t max) = 0;
};

// A body made of literal texts and whole files, in order. File parts are opened when they
// are added (so a missing file fails before anything is sent) and read only as the body
// goes out, so a large picture never sits in memory whole.
class ComposedBody : public BodySource {
public:
    ComposedBody();
    ~ComposedBody() override;
    ComposedBody(const ComposedBody&) = delete;
    ComposedBody& operator=(const ComposedBody&) = delete;

    void AddText(std::string bytes);
    // Throws FileError when the file cannot be opened.
    void AddFile(const std::string& path);

    uint64_t Size() const override { return size_; }
    size_t Read(char* out, size_t max) override;

private:
    struct Part {
        std::string text;
        std::string path;
        std::FILE* file = nullptr;
        uint64_t size = 0;
        uint64_t done = 0;
    };
    size_t ReadPart(Part& part, char* out, size_t max);

    std::vector<Part> parts_;
    size_t current_ = 0;
    uint64_t size_ = 0;
};

}  // namespace quill
