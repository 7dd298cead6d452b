// The requests the bucket store sends, checked as S3 checks them: s3rver, which the other
// tests use, does not verify signatures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "fixtures/user_dirs.h"
#include "http/scripted_http_server.h"
#include "imagehost/s3_objects.h"
#include "imagehost/s3_signing.h"

namespace quill {
namespace {

using Server = testing::ScriptedHttpServer;

struct Recorded {
    std::string method;
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

Recorded Parse(const std::string& bytes) {
    Recorded r;
    const size_t headEnd = bytes.find("\r\n\r\n");
    r.body = bytes.substr(headEnd + 4);
    std::istringstream head(bytes.substr(0, headEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream first(line);
    std::string target;
    first >> r.method >> target;
    r.path = target.substr(0, target.find('?'));
    r.query = target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
    while (std::getline(head, line)) {
        line.erase(line.find_last_not_of("\r ") + 1);
        std::string name = line.substr(0, line.find(':'));
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        r.headers[name] = line.substr(line.find_first_not_of(' ', line.find(':') + 1));
    }
    return r;
}

std::string Field(const std::string& authorization, const std::string& name) {
    const size_t at = authorization.find(name + "=") + name.size() + 1;
    return authorization.substr(at, authorization.find_first_of(", ", at) - at);
}

// Whether the request's signature is the one S3 computes from what arrived: parameters
// sorted by name, the signed headers as sent, the payload hash as announced (and, unless
// unsigned, equal to the body's).
::testing::AssertionResult SignedAsS3Checks(const Recorded& r,
                                            const imagehost::S3Credentials& credentials) {
    const std::string auth = r.headers.count("authorization") ? r.headers.at("authorization") : "";
    if (auth.rfind("AWS4-HMAC-SHA256 ", 0) != 0) {
        return ::testing::AssertionFailure() << "no signature: " << auth;
    }
    const std::string payload =
        r.headers.count("x-amz-content-sha256") ? r.headers.at("x-amz-content-sha256") : "";
    if (payload != "UNSIGNED-PAYLOAD" && payload != imagehost::Sha256Hex(r.body)) {
        return ::testing::AssertionFailure() << "payload hash " << payload << " is not the body's";
    }
    std::vector<std::string> parameters;
    std::istringstream query(r.query);
    for (std::string p; std::getline(query, p, '&');) {
        parameters.push_back(p.find('=') == std::string::npos ? p + "=" : p);
    }
    std::sort(parameters.begin(), parameters.end());
    std::string canonicalQuery;
    for (const std::string& p : parameters) {
        canonicalQuery += (canonicalQuery.empty() ? "" : "&") + p;
    }
    const std::string signedHeaders = Field(auth, "SignedHeaders");
    std::string canonicalHeaders;
    std::istringstream names(signedHeaders);
    for (std::string name; std::getline(names, name, ';');) {
        if (!r.headers.count(name)) {
            return ::testing::AssertionFailure() << "signed header " << name << " was not sent";
        }
        canonicalHeaders += name + ":" + r.headers.at(name) + "\n";
    }
    const std::string canonical = r.method + "\n" + r.path + "\n" + canonicalQuery + "\n" +
                                  canonicalHeaders + "\n" + signedHeaders + "\n" + payload;
    const std::string stamp = r.headers.at("x-amz-date");
    const std::string scope = stamp.substr(0, 8) + "/" + credentials.region + "/s3/aws4_request";
    if (Field(auth, "Credential") != credentials.accessKeyId + "/" + scope) {
        return ::testing::AssertionFailure() << "credential scope " << Field(auth, "Credential");
    }
    const std::string expected = imagehost::SignatureV4(
        credentials, stamp.substr(0, 8),
        "AWS4-HMAC-SHA256\n" + stamp + "\n" + scope + "\n" + imagehost::Sha256Hex(canonical));
    if (Field(auth, "Signature") != expected) {
        return ::testing::AssertionFailure() << "signature differs for:\n" << canonical;
    }
    return ::testing::AssertionSuccess();
}

using S3Requests = testing::UserDirsTest;

TEST_F(S3Requests, EveryRequestIsSignedAsS3ChecksIt) {
    Server server;
    const std::string ok = Server::Answer("200 OK", "");
    server.Enqueue(ok);  // whole upload
    server.Enqueue(
        Server::Answer("200 OK",
                       "<InitiateMultipartUploadResult><UploadId>id/with+signs</UploadId>"
                       "</InitiateMultipartUploadResult>"));
    server.Enqueue(Server::Answer("200 OK", "", "ETag: \"e1\"\r\n"));
    server.Enqueue(Server::Answer("200 OK", "", "etag:   \"e2\"  \r\n"));  // any spelling
    server.Enqueue(Server::Answer("200 OK", "<CompleteMultipartUploadResult/>"));
    server.Enqueue(Server::Answer("204 No Content", ""));
    server.Enqueue(
        Server::Answer("200 OK",
                       "<ListBucketResult><IsTruncated>true</IsTruncated><NextContinuationToken>"
                       "tok/+=</NextContinuationToken><Contents><Key>team/shots/a.png</Key>"
                       "</Contents></ListBucketResult>"));
    server.Enqueue(
        Server::Answer("200 OK",
                       "<ListBucketResult><IsTruncated>false</IsTruncated><Contents><Key>"
                       "team/shots/b.png</Key></Contents><Contents><Key>team/shots/deeper/c.png"
                       "</Key></Contents></ListBucketResult>"));
    server.Enqueue(Server::Answer("206 Partial Content", "NG"));
    server.Enqueue(ok);  // readiness

    imagehost::S3Settings settings;
    settings.endpoint = "http://" + server.hostPort();
    settings.bucket = "pictures";
    settings.prefix = "team/shots/";
    settings.credentials = {"AKIDEXAMPLE", "secret/with+signs", "", "eu-central-1"};
    settings.multipartAbove = 6u << 20;
    settings.partSize = 5u << 20;
    settings.spoolFolder = dirs_.dataHome() + "/spool";
    imagehost::S3Objects bucket(settings);

    const std::string small = WriteTempFile("small.png", "\x89PNG small");
    const std::string large = WriteTempFile("large.png", std::string((6u << 20) + 10, 'x'));
    ASSERT_TRUE(bucket.Put(small, "a.png", "image/png"));
    ASSERT_TRUE(bucket.Put(large, "b.png", "image/png"));
    ASSERT_TRUE(bucket.Remove("a.png"));
    EXPECT_THAT(bucket.List(), ::testing::ElementsAre("a.png", "b.png"));
    std::string read;
    ASSERT_TRUE(bucket.Read("a.png", 2, [&](const char* data, size_t length) {
        read.append(data, length);
        return true;
    }));
    EXPECT_EQ(read, "NG");
    EXPECT_TRUE(bucket.Reachable());

    const std::vector<std::string> requests = server.Requests();
    const std::string object = "/pictures/team/shots/";
    const std::string upload = "uploadId=id%2Fwith%2Bsigns";
    const struct {
        const char* method;
        std::string path;
        std::string query;
    } expected[] = {
        {"PUT", object + "a.png", ""},
        {"POST", object + "b.png", "uploads="},
        {"PUT", object + "b.png", "partNumber=1&" + upload},
        {"PUT", object + "b.png", "partNumber=2&" + upload},
        {"POST", object + "b.png", upload},
        {"DELETE", object + "a.png", ""},
        {"GET", "/pictures", "list-type=2&prefix=team%2Fshots%2F"},
        {"GET", "/pictures", "continuation-token=tok%2F%2B%3D&list-type=2&prefix=team%2Fshots%2F"},
        {"GET", object + "a.png", ""},
        {"HEAD", "/pictures", ""},
    };
    ASSERT_EQ(requests.size(), std::size(expected));
    for (size_t i = 0; i < requests.size(); ++i) {
        const Recorded r = Parse(requests[i]);
        EXPECT_EQ(r.method, expected[i].method) << i;
        EXPECT_EQ(r.path, expected[i].path) << i;
        EXPECT_EQ(r.query, expected[i].query) << i;
        EXPECT_TRUE(SignedAsS3Checks(r, settings.credentials)) << i;
        EXPECT_EQ(requests[i].find("secret/with+signs"), std::string::npos) << i;
    }
    EXPECT_EQ(Parse(requests[0]).body, "\x89PNG small");
    EXPECT_EQ(Parse(requests[0]).headers.at("content-type"), "image/png");
    EXPECT_EQ(Parse(requests[2]).body.size(), 5u << 20);
    EXPECT_EQ(Parse(requests[3]).body.size(), (1u << 20) + 10);
    EXPECT_EQ(Parse(requests[4]).body,
              "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>\"e1\"</ETag>"
              "</Part><Part><PartNumber>2</PartNumber><ETag>\"e2\"</ETag></Part>"
              "</CompleteMultipartUpload>");
    EXPECT_EQ(Parse(requests[4]).headers.at("content-type"), "application/xml");
    EXPECT_EQ(Parse(requests[8]).headers.at("range"), "bytes=2-");
}

TEST_F(S3Requests, APartThatFailsOrComesWithoutItsTagAbandonsTheUpload) {
    const std::string failedParts[] = {
        Server::Answer("500 Internal Server Error", "<Error/>"),
        Server::Answer("200 OK", "", "ETag:\r\n"),
        Server::Answer("200 OK", ""),
    };
    for (const std::string& failed : failedParts) {
        Server server;
        server.Enqueue(Server::Answer("200 OK",
                                      "<InitiateMultipartUploadResult><UploadId>u1</UploadId>"
                                      "</InitiateMultipartUploadResult>"));
        server.Enqueue(failed);
        server.Enqueue(Server::Answer("204 No Content", ""));
        imagehost::S3Settings settings;
        settings.endpoint = "http://" + server.hostPort();
        settings.bucket = "pictures";
        settings.credentials = {"AKID", "secret", "", "us-east-1"};
        settings.multipartAbove = 1;
        settings.spoolFolder = dirs_.dataHome() + "/spool";
        imagehost::S3Objects bucket(settings);
        const std::string file = WriteTempFile("large.png", std::string((5u << 20) + 1, 'x'));
        EXPECT_FALSE(bucket.Put(file, "b.png", "image/png")) << failed;
        EXPECT_TRUE(std::ifstream(file).good());
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 3u) << failed;
        EXPECT_EQ(requests[2].substr(0, requests[2].find(" HTTP/")),
                  "DELETE /pictures/b.png?uploadId=u1");
    }
}

}  // namespace
}  // namespace quill
