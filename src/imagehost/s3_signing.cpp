/*
 * Computes AWS signature version 4 values for S3 with OpenSSL: SHA-256 hex digests, the derived
 * signing key and signature, and the query of a presigned GET address. PresignedQuery builds the
 * canonical request from the time, credentials, host and path it is given, hashes it into the
 * string to sign, and has SignatureV4 sign that.
 */
#include "imagehost/s3_signing.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <ctime>

#include "support/hex.h"
#include "support/percent_encoding.h"

namespace quill::imagehost {

namespace {

std::string Hmac(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Returns the raw digest bytes, not hex, since each step of the key chain feeds them as the
    // next key.
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &length);
    return std::string(reinterpret_cast<char*>(out), length);
}

std::string UtcStamp(int64_t time, const char* format) {
    const auto t = static_cast<std::time_t>(time);
    std::tm parts{};
    // Formats in UTC, as the signature needs, whatever the local time zone.
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

}  // namespace

std::string Sha256Hex(const std::string& data) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
    return HexText(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

std::string PresignedQuery(const S3Credentials& c, const std::string& host, const std::string& path,
                           int64_t time, int expiresSeconds) {
    const std::string date = UtcStamp(time, "%Y%m%d");
    const std::string stamp = UtcStamp(time, "%Y%m%dT%H%M%SZ");
    const std::string scope = date + "/" + c.region + "/s3/aws4_request";
    // Parameters in byte order, as the canonical request lists them.
    std::string query = "X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=" +
                        PercentEncode(c.accessKeyId + "/" + scope) + "&X-Amz-Date=" + stamp +
                        "&X-Amz-Expires=" + std::to_string(expiresSeconds);
    if (!c.sessionToken.empty()) {
        query += "&X-Amz-Security-Token=" + PercentEncode(c.sessionToken);
    }
    query += "&X-Amz-SignedHeaders=host";
    // The path is used as given, so callers pass it already percent-encoded; only the host header
    // is signed, and the payload is left unsigned.
    const std::string canonical =
        "GET\n" + path + "\n" + query + "\nhost:" + host + "\n\nhost\nUNSIGNED-PAYLOAD";
    const std::string toSign =
        "AWS4-HMAC-SHA256\n" + stamp + "\n" + scope + "\n" + Sha256Hex(canonical);
    // The signature goes last and is not part of what is signed.
    return query + "&X-Amz-Signature=" + SignatureV4(c, date, toSign);
}

std::string SignatureV4(const S3Credentials& c, const std::string& day,
                        const std::string& stringToSign) {
    // Each step keys the next HMAC with the previous result: day, region, service, then the fixed
    // terminator, so the key holds for one day and region.
    std::string key = Hmac("AWS4" + c.secretAccessKey, day);
    key = Hmac(key, c.region);
    key = Hmac(key, "s3");
    key = Hmac(key, "aws4_request");
    const std::string signature = Hmac(key, stringToSign);
    return HexText(signature);
}

}  // namespace quill::imagehost
