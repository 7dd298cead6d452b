/*
 * Turns command-line options and environment variables into S3Settings, returning an error message
 * instead of throwing. Each setting takes the first non-empty value among the option, the
 * environment variables in order, and a built-in default. The store address, endpoint and
 * credentials are then checked. out is written only when every check passes, so a failed call
 * leaves it as it was.
 */
#include "imagehost/s3_options.h"

#include <sstream>

#include "support/errors.h"
#include "support/file_io.h"

namespace quill::imagehost {

namespace {

// Returns an empty string when every value is empty.
std::string FirstNonEmpty(std::initializer_list<std::string> values) {
    for (const std::string& v : values) {
        if (!v.empty()) {
            return v;
        }
    }
    return {};
}

}  // namespace

std::string S3SettingsFrom(const S3Options& x, const EnvironmentLookup& environment,
                           S3Settings& out) {
    const S3Location location = ParseS3Location(x.store);
    if (!location.error.empty()) {
        return "bad value '" + x.store + "' for '--store': " + location.error;
    }
    S3Settings s3;
    s3.bucket = location.bucket;
    s3.prefix = location.prefix;
    s3.credentials.region = FirstNonEmpty(
        {x.region, environment("AWS_REGION"), environment("AWS_DEFAULT_REGION"), "us-east-1"});
    std::string endpoint = FirstNonEmpty(
        {x.endpoint, environment("AWS_ENDPOINT_URL_S3"), environment("AWS_ENDPOINT_URL"),
         "https://s3." + s3.credentials.region + ".amazonaws.com"});
    while (!endpoint.empty() && endpoint.back() == '/') {
        endpoint.pop_back();
    }
    const size_t scheme = endpoint.find("://");
    if ((endpoint.rfind("http://", 0) != 0 && endpoint.rfind("https://", 0) != 0) ||
        endpoint.size() == scheme + 3 ||
        endpoint.find_first_of("/?#@", scheme + 3) != std::string::npos) {
        return "bad S3 endpoint '" + endpoint + "': it must be http(s)://HOST[:PORT]";
    }
    s3.endpoint = endpoint;
    s3.credentials.accessKeyId = FirstNonEmpty({x.accessKeyId, environment("AWS_ACCESS_KEY_ID")});
    if (!x.secretFile.empty()) {
        try {
            std::istringstream lines(ReadFileBytes(x.secretFile));
            // Only the first line is the secret; a trailing '\r' left by a CRLF file is dropped
            // below.
            std::getline(lines, s3.credentials.secretAccessKey);
        } catch (const FileError& e) {
            return std::string("bad secret file: ") + e.what();
        }
        if (!s3.credentials.secretAccessKey.empty() &&
            s3.credentials.secretAccessKey.back() == '\r') {
            s3.credentials.secretAccessKey.pop_back();
        }
    } else {
        // Without a secret file, the secret and the session token both come from the environment;
        // with one, no session token is set.
        s3.credentials.secretAccessKey = environment("AWS_SECRET_ACCESS_KEY");
        s3.credentials.sessionToken = environment("AWS_SESSION_TOKEN");
    }
    if (s3.credentials.accessKeyId.empty() || s3.credentials.secretAccessKey.empty()) {
        return "no S3 credentials: set AWS_ACCESS_KEY_ID and AWS_SECRET_ACCESS_KEY (or "
               "--s3-access-key-id and --s3-secret-file)";
    }
    s3.multipartAbove = static_cast<uint64_t>(x.multipartAbove);
    s3.partSize = static_cast<uint64_t>(x.partSize);
    s3.redirect = x.redirect;
    out = s3;
    return {};
}

}  // namespace quill::imagehost
