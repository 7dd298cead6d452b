/*
 * Checks LoadEndpoints, which fills Endpoints from the "Endpoints" section of a key-value store
 * and lets environment variables override single entries, and AnyEndpointConfigured, which reports
 * whether any field is set. The environment is passed in as a lookup function, so the tests supply
 * a map instead of the real environment.
 */
#include "settings/endpoints_store.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

TEST(EndpointsStoreTest, NothingConfiguredGivesEmptyEndpoints) {
    fake::FakeKeyValueStore store;
    // A lookup that returns nullptr means no variable is set; with an empty store every field
    // stays empty.
    Endpoints e = LoadEndpoints(store, [](const char*) { return nullptr; });
    EXPECT_FALSE(AnyEndpointConfigured(e));
    EXPECT_TRUE(e.imgurApiHost.empty());
}

TEST(EndpointsStoreTest, ReadsEveryEntryAndEnvironmentOverrides) {
    fake::FakeKeyValueStore store;
    const char* entries[] = {"ImgurApiHost",     "ImgurApiKey",    "ImageShackHost",
                             "ImageShackApiKey", "UploadReferrer", "VersionHost",
                             "DownloadPage",     "HomePage",       "DonationPage"};
    // Every entry gets a distinct file- value, so each field can be traced back to its own key.
    for (const char* entry : entries) {
        store.Write("Endpoints", entry, std::string("file-") + entry);
    }
    // Names that are not in the map fall through to the values from the file.
    std::map<std::string, std::string> env = {{"QUILL_IMGUR_API_HOST", "127.0.0.1:8080"},
                                              {"QUILL_DONATION_PAGE", "http://d/"},
                                              {"QUILL_HOME_PAGE", ""}};
    Endpoints e = LoadEndpoints(store, [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(e.imgurApiHost, "127.0.0.1:8080");
    EXPECT_EQ(e.imgurApiKey, "file-ImgurApiKey");
    EXPECT_EQ(e.imageShackHost, "file-ImageShackHost");
    EXPECT_EQ(e.imageShackApiKey, "file-ImageShackApiKey");
    EXPECT_EQ(e.uploadReferrer, "file-UploadReferrer");
    EXPECT_EQ(e.versionHost, "file-VersionHost");
    EXPECT_EQ(e.downloadPage, "file-DownloadPage");
    EXPECT_EQ(e.homePage, "file-HomePage");  // an empty variable does not override
    EXPECT_EQ(e.donationPage, "http://d/");
    EXPECT_TRUE(AnyEndpointConfigured(e));

    // A single non-empty field, here versionHost, is enough for AnyEndpointConfigured.
    Endpoints one;
    one.versionHost = "v";
    EXPECT_TRUE(AnyEndpointConfigured(one));
}

}  // namespace
}  // namespace quill
