#include "imagehost/s3_signing.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <ctime>

namespace quill::imagehost {

namespace {

std::string Hex(const unsigned char* data, size_t length) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += kHex[data[i] >> 4];
        out += kHex[data[i] & 15];
    }
    return out;
}

std::string Hmac(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &length);
    return std::string(reinterpret_cast<char*>(out), length);
}

std::string UtcStamp(int64_t time, const char* format) {
    const auto t = static_cast<std::time_t>(time);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

}  // namespace

std::string Sha256Hex(const std::string& data) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
    return Hex(out, sizeof out);
}

std::string AwsEncode(std::string_view text, bool keepSlash) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string PresignedQuery(const S3Credentials& c, const std::string& host, const std::string& path,
                           int64_t time, int expiresSeconds) {
    const std::string date = UtcStamp(time, "%Y%m%d");
    const std::string stamp = UtcStamp(time, "%Y%m%dT%H%M%SZ");
    const std::string scope = date + "/" + c.region + "/s3/aws4_request";
    // Parameters in byte order, as the canonical request lists them.
    std::string query = "X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=" +
                        AwsEncode(c.accessKeyId + "/" + scope, false) + "&X-Amz-Date=" + stamp +
                        "&X-Amz-Expires=" + std::to_string(expiresSeconds);
    if (!c.sessionToken.empty()) {
        query += "&X-Amz-Security-Token=" + AwsEncode(c.sessionToken, false);
    }
    query += "&X-Amz-SignedHeaders=host";
    const std::string canonical =
        "GET\n" + path + "\n" + query + "\nhost:" + host + "\n\nhost\nUNSIGNED-PAYLOAD";
    const std::string toSign =
        "AWS4-HMAC-SHA256\n" + stamp + "\n" + scope + "\n" + Sha256Hex(canonical);
    return query + "&X-Amz-Signature=" + SignatureV4(c, date, toSign);
}

std::string SignatureV4(const S3Credentials& c, const std::string& day,
                        const std::string& stringToSign) {
    std::string key = Hmac("AWS4" + c.secretAccessKey, day);
    key = Hmac(key, c.region);
    key = Hmac(key, "s3");
    key = Hmac(key, "aws4_request");
    const std::string signature = Hmac(key, stringToSign);
    return Hex(reinterpret_cast<const unsigned char*>(signature.data()), signature.size());
}

}  // namespace quill::imagehost
