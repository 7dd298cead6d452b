#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagehost/object_store.h"
#include "imagehost/s3_request.h"
#include "imagehost/s3_signing.h"

namespace quill::imagehost {

struct S3Settings {
    std::string endpoint;  // http(s)://host[:port], addressed path-style
    std::string bucket;
    std::string prefix;  // "" or ending in '/'
    S3Credentials credentials;
    uint64_t multipartAbove = 64ull << 20;  // larger pictures go up in parts
    uint64_t partSize = 16ull << 20;        // at least 5 MiB, as S3 requires
    bool redirect = false;                  // serve by a redirect to a presigned address
    int presignSeconds = 300;
    std::string spoolFolder;  // a local folder for incoming files
};

struct S3Location {
    std::string bucket;
    std::string prefix;
    std::string error;  // empty when the address is good
};

// Reads "s3://bucket" or "s3://bucket/prefix". The prefix is held to letters, digits and
// . _ - / (no empty or dot segments), so it never needs escaping in an object's address.
S3Location ParseS3Location(const std::string& address);

// The pictures in an S3-compatible bucket, addressed path-style. Bodies are streamed from
// the incoming files and to the clients, never held whole; large ones go up in parts.
class S3Objects : public ObjectStore {
public:
    explicit S3Objects(S3Settings settings);
    S3Objects(const S3Objects&) = delete;
    S3Objects& operator=(const S3Objects&) = delete;

    std::string IncomingPath() override;
    bool Put(const std::string& incomingPath, const std::string& name,
             const std::string& contentType) override;
    bool Remove(const std::string& name) override;
    std::vector<std::string> List() override;
    bool Has(const std::string& name) override;
    bool Read(const std::string& name, uint64_t offset, const ObjectSink& sink) override;
    std::optional<std::string> DirectAddress(const std::string& name) override;
    void SweepIncoming(int64_t seconds) override;
    bool Reachable() override;

private:
    bool PutWhole(std::FILE* file, uint64_t size, const std::string& url,
                  const std::string& contentType);
    bool PutInParts(std::FILE* file, uint64_t size, const std::string& url,
                    const std::string& contentType);
    std::string BucketUrl() const { return settings_.endpoint + "/" + settings_.bucket; }
    std::string ObjectUrl(const std::string& name) const;

    S3Settings settings_;
    S3Sender sender_;
};

}  // namespace quill::imagehost
