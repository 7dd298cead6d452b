#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "fixtures/user_dirs.h"
#include "imagehost/s3_options.h"

namespace quill {
namespace {

using Environment = std::map<std::string, std::string>;

std::string Settle(const imagehost::S3Options& options, const Environment& environment,
                   imagehost::S3Settings& out) {
    return imagehost::S3SettingsFrom(
        options,
        [&](const char* name) {
            const auto it = environment.find(name);
            return it == environment.end() ? std::string() : it->second;
        },
        out);
}

const Environment kKeys = {{"AWS_ACCESS_KEY_ID", "AKID"}, {"AWS_SECRET_ACCESS_KEY", "SECRET"}};

imagehost::S3Options Options(const std::string& store, const std::string& endpoint = "",
                             const std::string& region = "", const std::string& secretFile = "") {
    imagehost::S3Options options;
    options.store = store;
    options.endpoint = endpoint;
    options.region = region;
    options.secretFile = secretFile;
    return options;
}

Environment With(Environment more) {
    more.insert(kKeys.begin(), kKeys.end());
    return more;
}

TEST(S3Options, OptionsComeBeforeVariablesAndVariablesBeforeAwsDefaults) {
    const struct {
        imagehost::S3Options options;
        Environment environment;
        const char* endpoint;
        const char* region;
    } cases[] = {
        {Options("s3://pictures"), kKeys, "https://s3.us-east-1.amazonaws.com", "us-east-1"},
        {Options("s3://pictures"), With({{"AWS_DEFAULT_REGION", "ap-south-1"}}),
         "https://s3.ap-south-1.amazonaws.com", "ap-south-1"},
        {Options("s3://pictures"),
         With({{"AWS_REGION", "eu-west-1"},
               {"AWS_DEFAULT_REGION", "ap-south-1"},
               {"AWS_ENDPOINT_URL", "http://minio.local:9000/"}}),
         "http://minio.local:9000", "eu-west-1"},
        {Options("s3://pictures"),
         With({{"AWS_ENDPOINT_URL", "http://general"}, {"AWS_ENDPOINT_URL_S3", "http://s3only"}}),
         "http://s3only", "us-east-1"},
        {Options("s3://pictures", "https://ceph.example.org", "default"),
         With({{"AWS_REGION", "eu-west-1"}, {"AWS_ENDPOINT_URL", "http://minio.local:9000"}}),
         "https://ceph.example.org", "default"},
    };
    for (const auto& c : cases) {
        imagehost::S3Settings settings;
        ASSERT_EQ(Settle(c.options, c.environment, settings), "") << c.endpoint;
        EXPECT_EQ(settings.endpoint, c.endpoint);
        EXPECT_EQ(settings.credentials.region, c.region);
        EXPECT_EQ(settings.credentials.accessKeyId, "AKID");
        EXPECT_EQ(settings.credentials.secretAccessKey, "SECRET");
        EXPECT_EQ(settings.bucket, "pictures");
    }
}

TEST(S3Options, BadSettingsAreRefusedWithTheirReason) {
    const struct {
        imagehost::S3Options options;
        Environment environment;
        const char* error;
    } cases[] = {
        {Options("s3://Pictures"), kKeys, "bad value 's3://Pictures' for '--store'"},
        {Options("s3://pictures", "http://host/path"), kKeys, "bad S3 endpoint"},
        {Options("s3://pictures", "ftp://host"), kKeys, "bad S3 endpoint"},
        {Options("s3://pictures", "http://"), kKeys, "bad S3 endpoint"},
        {Options("s3://pictures", "http://user@host"), kKeys, "bad S3 endpoint"},
        {Options("s3://pictures"), {{"AWS_ACCESS_KEY_ID", "AKID"}}, "no S3 credentials"},
        {Options("s3://pictures"), {{"AWS_SECRET_ACCESS_KEY", "S"}}, "no S3 credentials"},
        {Options("s3://pictures", "", "", "/nonexistent/secret"), kKeys, "bad secret file"},
    };
    for (const auto& c : cases) {
        imagehost::S3Settings settings;
        EXPECT_THAT(Settle(c.options, c.environment, settings), ::testing::StartsWith(c.error))
            << c.options.store << " " << c.options.endpoint;
    }
}

using S3SecretFile = testing::UserDirsTest;

TEST_F(S3SecretFile, SecretComesFromTheFirstLineAndTemporaryTokensOnlyWithVariables) {
    imagehost::S3Options options = Options("s3://pictures/team");
    options.accessKeyId = "OPTKEY";
    options.secretFile = WriteTempFile("secret", "from-file\r\nsecond line\n");
    imagehost::S3Settings settings;
    ASSERT_EQ(Settle(options, With({{"AWS_SESSION_TOKEN", "TOKEN"}}), settings), "");
    EXPECT_EQ(settings.credentials.accessKeyId, "OPTKEY");
    EXPECT_EQ(settings.credentials.secretAccessKey, "from-file");
    EXPECT_EQ(settings.credentials.sessionToken, "");
    EXPECT_EQ(settings.prefix, "team/");

    options.secretFile.clear();
    ASSERT_EQ(Settle(options, With({{"AWS_SESSION_TOKEN", "TOKEN"}}), settings), "");
    EXPECT_EQ(settings.credentials.secretAccessKey, "SECRET");
    EXPECT_EQ(settings.credentials.sessionToken, "TOKEN");
}

}  // namespace
}  // namespace quill
