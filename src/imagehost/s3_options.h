#pragma once

#include <functional>
#include <string>

#include "imagehost/s3_objects.h"

namespace quill::imagehost {

// What the command line says about the bucket.
struct S3Options {
    std::string store;  // s3://bucket/prefix
    std::string endpoint;
    std::string region;
    std::string accessKeyId;
    std::string secretFile;  // the secret access key on its first line
    long long multipartAbove = 64ll << 20;
    long long partSize = 16ll << 20;
    bool redirect = false;
};

// The value of an environment variable, "" when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// Fills `out` from the options, falling back on the AWS_* variables (AWS_ENDPOINT_URL_S3,
// AWS_ENDPOINT_URL, AWS_REGION, AWS_DEFAULT_REGION, AWS_ACCESS_KEY_ID,
// AWS_SECRET_ACCESS_KEY, AWS_SESSION_TOKEN) and then on AWS S3 in us-east-1. Returns what
// is wrong (a bad address or endpoint, no credentials), or "" with `out` filled.
std::string S3SettingsFrom(const S3Options& options, const EnvironmentLookup& environment,
                           S3Settings& out);

}  // namespace quill::imagehost
