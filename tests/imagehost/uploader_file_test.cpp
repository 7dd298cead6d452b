// The host behind a public address: links built from it, its own uploader file, and the
// JSON answers that file reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "fixtures/image_host_fixture.h"
#include "harness/service_client_harness.h"
#include "upload/imageshack_client.h"
#include "upload/imgur_client.h"

namespace quill {
namespace {

using ::testing::StartsWith;
using json = nlohmann::json;

// Fixture for links behind a public address and for the uploader file. It sends the upload such a
// file describes and maps public links back to paths the local host answers.
class UploaderFileTest : public testing::ImageHostTest {
protected:
    // A fresh client to the local host on each call.
    httplib::Client Client() const { return httplib::Client("127.0.0.1", port_); }

    // Sends the upload an uploader file describes, as an importer of it would.
    httplib::Result UploadAsDescribed(const json& file, const std::string& picture) {
        std::string target = file["RequestURL"].get<std::string>();
        target = target.substr(target.find("/upload_api.php"));
        httplib::Params params;
        // The file's Parameters are sent in the query string, as an importer would send them.
        for (const auto& [name, value] : file["Parameters"].items()) {
            params.emplace(name, value.get<std::string>());
        }
        httplib::Headers headers;
        // Headers appear only when the file carries a key.
        if (file.contains("Headers")) {
            for (const auto& [name, value] : file["Headers"].items()) {
                headers.emplace(name, value.get<std::string>());
            }
        }
        // A single form part, under the name FileFormName gives.
        const httplib::MultipartFormDataItems items = {
            {file["FileFormName"].get<std::string>(), picture, "shot.png", "image/png"}};
        return Client().Post(httplib::append_query_params(target, params), headers, items);
    }
    // The path of a link built from `base`, as the reverse proxy hands it on.
    static std::string LocalPath(const std::string& link, const std::string& base) {
        return link.substr(base.size());
    }
};

TEST_F(UploaderFileTest, LinksOfBothInterfacesStartWithThePublicAddress) {
    imagehost::HostConfig config;
    config.publicUrl = "https://pics.example.org/shots";
    StartHost(config);
    testing::ServiceClientHarness harness;
    // Both service clients are pointed at this host, one by host and port, the other by a URL.
    harness.endpoints.imgurApiHost = HostPort();
    harness.endpoints.imageShackHost = "http://" + HostPort() + "/";
    harness.endpoints.imgurApiKey = "k";
    harness.endpoints.imageShackApiKey = "k";
    const std::string bytes = Png(300);
    const std::string path = WriteTempFile("a.png", bytes);

    ImgurClient imgur(harness.ctx);
    const UploadOutcome viaImgur = imgur.UploadImgur(path);
    ASSERT_TRUE(viaImgur.sent) << viaImgur.failure;
    EXPECT_THAT(viaImgur.link, StartsWith("https://pics.example.org/shots/i/"));
    EXPECT_THAT(viaImgur.deleteUrl, StartsWith("https://pics.example.org/shots/delete/"));
    ImageShackClient imageShack(harness.ctx);
    const UploadOutcome viaForm = imageShack.UploadImageShack(path);
    ASSERT_TRUE(viaForm.sent) << viaForm.failure;
    EXPECT_THAT(viaForm.link, StartsWith("https://pics.example.org/shots/i/"));
    EXPECT_THAT(viaForm.deleteUrl, StartsWith("https://pics.example.org/shots/delete/"));

    // The public address only prefixes links; the local host answers the remaining path.
    const auto served = Client().Get(LocalPath(viaForm.link, config.publicUrl));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, bytes);
}

TEST_F(UploaderFileTest, UploaderFileDescribesAFormUploadAnsweredInJson) {
    imagehost::HostConfig config;
    config.publicUrl = "https://pics.example.org";
    StartHost(config);
    const auto answer = Client().Get("/uploader.sxcu");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    EXPECT_THAT(answer->get_header_value("Content-Disposition"), StartsWith("attachment;"));
    const json file = json::parse(answer->body);
    EXPECT_EQ(file["DestinationType"], "ImageUploader");
    EXPECT_EQ(file["RequestMethod"], "POST");
    EXPECT_EQ(file["RequestURL"], "https://pics.example.org/upload_api.php");
    // format=json is what makes form uploads answer in JSON.
    EXPECT_EQ(file["Parameters"], json({{"format", "json"}}));
    EXPECT_EQ(file["Body"], "MultipartFormData");
    EXPECT_EQ(file["FileFormName"], "fileupload");
    EXPECT_EQ(file["URL"], "{json:url}");
    EXPECT_EQ(file["DeletionURL"], "{json:deletion_url}");
    EXPECT_EQ(file["ErrorMessage"], "{json:error}");
    EXPECT_FALSE(file.contains("Headers")) << "no key is needed, none is handed out";

    const std::string bytes = Png(500);
    const auto sent = UploadAsDescribed(file, bytes);
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 200) << sent->body;
    EXPECT_EQ(sent->get_header_value("Content-Type"), "application/json");
    const json links = json::parse(sent->body);
    const std::string url = links["url"];
    EXPECT_THAT(url, StartsWith("https://pics.example.org/i/"));
    EXPECT_THAT(links["page"].get<std::string>(), StartsWith("https://pics.example.org/p/"));
    const std::string removal = links["deletion_url"];
    EXPECT_THAT(removal, StartsWith("https://pics.example.org/delete/"));
    // The link and the deletion link both work on the local host once the public base is stripped.
    // Removal is a POST.
    const auto served = Client().Get(LocalPath(url, config.publicUrl));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, bytes);
    const auto removed = Client().Post(LocalPath(removal, config.publicUrl));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->status, 200);
}

TEST_F(UploaderFileTest, WhereKeysAreRequiredTheFileGoesOnlyToWhoShowsOneAndHoldsIt) {
    imagehost::HostConfig config;
    config.keys = {"first-key", "second-key"};
    StartHost(config);
    struct Case {
        const char* name;
        httplib::Headers headers;
        const char* query;
        int status;
        const char* keyInFile;
    };
    // A wrong key in the header is refused even when the query holds a right one. A right key in
    // either place gets a file carrying that key.
    const Case cases[] = {
        {"no key", {}, "", 403, nullptr},
        {"wrong key in the query", {}, "?key=guess", 403, nullptr},
        {"wrong key in the header", {{"X-Api-Key", "guess"}}, "?key=second-key", 403, nullptr},
        {"key in the query", {}, "?key=second-key", 200, "second-key"},
        {"key in the header", {{"X-Api-Key", "first-key"}}, "", 200, "first-key"},
    };
    for (const Case& c : cases) {
        const auto answer = Client().Get(std::string("/uploader.sxcu") + c.query, c.headers);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, c.status) << c.name;
        if (c.keyInFile == nullptr) {
            // Refusals must not contain any key.
            EXPECT_EQ(answer->body.find("key\""), std::string::npos) << c.name;
            continue;
        }
        const json file = json::parse(answer->body);
        EXPECT_EQ(file["Headers"], json({{"X-Api-Key", c.keyInFile}})) << c.name;
        // Without a public address, RequestURL uses the host's own address.
        EXPECT_EQ(file["RequestURL"], "http://" + HostPort() + "/upload_api.php") << c.name;
        // A file holding a key must be marked no-store.
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store") << c.name;
    }

    // The file fetched with the first key uploads successfully. Once its header key is changed,
    // the same upload is refused with a JSON error.
    json file = json::parse(Client().Get("/uploader.sxcu?key=first-key")->body);
    const auto sent = UploadAsDescribed(file, Png(100));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200) << sent->body;
    file["Headers"]["X-Api-Key"] = "guess";
    const auto refused = UploadAsDescribed(file, Png(100));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(json::parse(refused->body), json({{"error", "Invalid API key"}}));
}

TEST_F(UploaderFileTest, FormUploadsAnswerInJsonOnlyWhenTheyAskForIt) {
    StartHost();
    // Form upload with the file under "fileupload" to the given target, query included.
    auto post = [&](const std::string& target, const std::string& bytes) {
        const httplib::MultipartFormDataItems items = {
            {"fileupload", bytes, "shot.png", "image/png"}};
        return Client().Post(target, items);
    };
    // With format=json, even the error is JSON.
    const auto notAPicture = post("/upload_api.php?format=json", "plain text");
    ASSERT_TRUE(notAPicture);
    EXPECT_EQ(notAPicture->status, 400);
    EXPECT_EQ(notAPicture->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(notAPicture->body),
              json({{"error", "Not a PNG, JPEG, GIF or BMP picture"}}));

    // With no format, errors come as XML.
    const auto xmlError = post("/upload_api.php", "plain text");
    ASSERT_TRUE(xmlError);
    EXPECT_EQ(xmlError->body,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<error><message>Not a PNG, JPEG, GIF "
              "or BMP picture</message></error>\n");
    const auto xmlAnswer = post("/upload_api.php?format=xml", Png(10));
    ASSERT_TRUE(xmlAnswer);
    EXPECT_EQ(xmlAnswer->status, 200);
    EXPECT_THAT(xmlAnswer->body,
                StartsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<imginfo>\n<links>\n"));
    // The & in the done page address is escaped as &amp; in the XML.
    EXPECT_THAT(xmlAnswer->body, ::testing::HasSubstr("?from=imageshack&amp;ask=1</done_page>"));
}

}  // namespace
}  // namespace quill
