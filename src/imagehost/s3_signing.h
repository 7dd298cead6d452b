#pragma once

#include <cstdint>
#include <string>

namespace quill::imagehost {

struct S3Credentials {
    std::string accessKeyId;
    std::string secretAccessKey;
    std::string sessionToken;  // empty unless the credentials are temporary
    std::string region;
};

// The SHA-256 of `data` in lower-case hex.
std::string Sha256Hex(const std::string& data);

// The signature (hex) of `stringToSign` with the key derived from the secret, the day
// (YYYYMMDD) and the region, for the service s3.
std::string SignatureV4(const S3Credentials& credentials, const std::string& day,
                        const std::string& stringToSign);

// The query string that lets anyone GET `path` (already encoded, starting with '/') on
// `host` (with its port where it is not the scheme's default) for `expiresSeconds` from
// `time` (seconds since 1970): AWS signature version 4 in the query. libcurl signs
// requests it sends itself, but has no way to sign an address for someone else to fetch.
std::string PresignedQuery(const S3Credentials& credentials, const std::string& host,
                           const std::string& path, int64_t time, int expiresSeconds);

}  // namespace quill::imagehost
