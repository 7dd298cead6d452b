#include <gtest/gtest.h>

#include "imagehost/s3_objects.h"
#include "imagehost/s3_signing.h"

namespace quill {
namespace {

// The example of a presigned GET that AWS publishes for signature version 4.
TEST(S3Signing, PresignedAddressMatchesThePublishedExample) {
    const imagehost::S3Credentials credentials{
        "AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "", "us-east-1"};
    const int64_t may24of2013 = 1369353600;
    EXPECT_EQ(imagehost::PresignedQuery(credentials, "examplebucket.s3.amazonaws.com", "/test.txt",
                                        may24of2013, 86400),
              "X-Amz-Algorithm=AWS4-HMAC-SHA256"
              "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request"
              "&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
              "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
}

TEST(S3Signing, TemporaryCredentialsSignTheirTokenToo) {
    imagehost::S3Credentials credentials{"AKID", "secret", "", "eu-west-1"};
    const std::string plain = imagehost::PresignedQuery(credentials, "h", "/b/k", 0, 60);
    credentials.sessionToken = "token/with+signs";
    const std::string withToken = imagehost::PresignedQuery(credentials, "h", "/b/k", 0, 60);
    EXPECT_NE(withToken.find("&X-Amz-Security-Token=token%2Fwith%2Bsigns&X-Amz-SignedHeaders"),
              std::string::npos);
    EXPECT_NE(plain.substr(plain.find("X-Amz-Signature")),
              withToken.substr(withToken.find("X-Amz-Signature")));
}

TEST(S3Location, BucketAndPrefixAreReadAndCheckedAlike) {
    const struct {
        const char* address;
        const char* bucket;
        const char* prefix;
        bool good;
    } cases[] = {
        {"s3://pictures", "pictures", "", true},
        {"s3://pictures/", "pictures", "", true},
        {"s3://my.pictures-1/team/shots/", "my.pictures-1", "team/shots/", true},
        {"s3://pictures/a_b.c-d", "pictures", "a_b.c-d/", true},
        {"http://pictures/x", "", "", false},
        {"s3://Pictures", "", "", false},
        {"s3://pi", "", "", false},
        {"s3://-pictures", "", "", false},
        {"s3://pictures/a//b", "", "", false},
        {"s3://pictures/../b", "", "", false},
        {"s3://pictures/a b", "", "", false},
        {"s3://pictures/a?b", "", "", false},
        {"s3://pictures/%2e%2e", "", "", false},
    };
    for (const auto& c : cases) {
        const imagehost::S3Location location = imagehost::ParseS3Location(c.address);
        EXPECT_EQ(location.error.empty(), c.good) << c.address << ": " << location.error;
        if (c.good) {
            EXPECT_EQ(location.bucket, c.bucket) << c.address;
            EXPECT_EQ(location.prefix, c.prefix) << c.address;
        }
    }
}

}  // namespace
}  // namespace quill
