/*
 * Tests ParseCustomUploader, which turns an uploader file's JSON text into a CustomUploader, and
 * WriteCustomUploader, whose output must parse back to equal fields. The cases cover how each key
 * maps to a field, the defaults for files that leave out the body or the method, and refusal:
 * every rejected text must throw UploaderError with a message that contains a stated reason.
 * UploaderServiceName is checked alongside, since it derives a name from the parsed result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "upload/custom/custom_uploader.h"

namespace quill {
namespace {

using ::testing::HasSubstr;

TEST(ParseCustomUploader, ReadsEveryPartOfTheFile) {
    // The method is given in lower case, and the values include a number and a boolean, so the
    // checks below show how such input is normalised.
    const CustomUploader u = ParseCustomUploader(R"json({
      "Version": "1.0", "Name": "My Host", "DestinationType": "ImageUploader",
      "RequestMethod": "put", "RequestURL": "https://up.example/api",
      "Parameters": {"a": "1", "n": 5},
      "Headers": {"Authorization": "Bearer t"},
      "Body": "MultipartFormData", "Arguments": {"key": "k", "flag": true},
      "FileFormName": "file", "RegexList": ["id=(\\d+)"],
      "URL": "{json:url}", "ThumbnailURL": "{json:thumb}",
      "DeletionURL": "{json:del}", "ErrorMessage": "{json:error}"
    })json");
    EXPECT_EQ(u.name, "My Host");
    // The method is kept in upper case: "put" in the file reads back as "PUT".
    EXPECT_EQ(u.requestMethod, "PUT");
    EXPECT_EQ(u.requestURL, "https://up.example/api");
    // A JSON number is kept as its text: 5 becomes "5".
    EXPECT_EQ(u.parameters, (TextPairs{{"a", "1"}, {"n", "5"}}));
    EXPECT_EQ(u.headers, (TextPairs{{"Authorization", "Bearer t"}}));
    EXPECT_EQ(u.body, UploaderBody::MultipartFormData);
    // A boolean becomes its text in the same way: true gives "true".
    EXPECT_EQ(u.arguments, (TextPairs{{"key", "k"}, {"flag", "true"}}));
    EXPECT_EQ(u.fileFormName, "file");
    EXPECT_EQ(u.regexList, std::vector<std::string>{"id=(\\d+)"});
    EXPECT_EQ(u.url, "{json:url}");
    EXPECT_EQ(u.thumbnailURL, "{json:thumb}");
    EXPECT_EQ(u.deletionURL, "{json:del}");
    EXPECT_EQ(u.errorMessage, "{json:error}");
    // The Name is lower-cased and its space turned into a hyphen: "My Host" gives "my-host".
    EXPECT_EQ(UploaderServiceName(u), "my-host");
}

TEST(ParseCustomUploader, OlderFilesWithoutBodyOrMethodDefaultSensibly) {
    // Here the method comes from the "RequestType" key. With a FileFormName and no Body, the body
    // defaults to multipart.
    const CustomUploader multipart = ParseCustomUploader(
        R"({"RequestType": "POST", "RequestURL": "http://h.example:81/u", "FileFormName": "f"})");
    EXPECT_EQ(multipart.requestMethod, "POST");
    EXPECT_EQ(multipart.body, UploaderBody::MultipartFormData);
    EXPECT_EQ(UploaderServiceName(multipart), "h.example");

    const CustomUploader form =
        ParseCustomUploader(R"({"RequestURL": "http://h/u", "Arguments": {"url": "x"}})");
    EXPECT_EQ(form.body, UploaderBody::FormURLEncoded);
}

TEST(ParseCustomUploader, WrittenFileReadsBackTheSame) {
    CustomUploader u;
    u.name = "Round";
    u.requestMethod = "PATCH";
    u.requestURL = "https://r.example/x";
    // These pairs are given out of alphabetical order, so the check below also shows that their
    // order survives writing and reading.
    u.parameters = {{"b", "2"}, {"a", "1"}};
    u.headers = {{"X-Key", "{input}"}};
    u.body = UploaderBody::Json;
    u.data = R"({"f": "{filename}"})";
    u.regexList = {"(a)"};
    // The older $...$ syntax, and the braces inside data, are stored as plain text that the round
    // trip leaves untouched.
    u.url = "$json:u$";
    u.deletionURL = "{json:d}";
    const CustomUploader back = ParseCustomUploader(WriteCustomUploader(u));
    EXPECT_EQ(back.name, u.name);
    EXPECT_EQ(back.requestMethod, u.requestMethod);
    EXPECT_EQ(back.requestURL, u.requestURL);
    EXPECT_EQ(back.parameters, u.parameters);
    EXPECT_EQ(back.headers, u.headers);
    EXPECT_EQ(back.body, u.body);
    EXPECT_EQ(back.data, u.data);
    EXPECT_EQ(back.regexList, u.regexList);
    EXPECT_EQ(back.url, u.url);
    EXPECT_EQ(back.deletionURL, u.deletionURL);
}

TEST(ParseCustomUploader, RefusesBrokenAndUnsafeFilesWithTheReason) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Three hundred nested arrays, above the 256-level limit named in the expected message.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // Each case pairs a text with a fragment its error must contain. There is one text per rule
    // the parser keeps: bad JSON, a wrong value type, the URL scheme, spaces in the URL, the
    // method, the body kind, form field names, and headers that the program sets itself or that
    // hold a line break.
    for (const Case& c : std::vector<Case>{
             {"", "not valid JSON"},
             {"{\"RequestURL\": \"http://h/\",}", "not valid JSON"},
             {"[1, 2]", "not a JSON object"},
             {deep, "nested deeper than 256 levels"},
             {R"({"Name": "x"})", "\"RequestURL\" is missing"},
             {R"({"RequestURL": "ftp://h/u", "FileFormName": "f"})",
              "must start with http:// or https://"},
             {R"({"RequestURL": "file:///etc/passwd", "FileFormName": "f"})",
              "must start with http:// or https://"},
             {R"({"RequestURL": "http://h/a b", "FileFormName": "f"})", "holds a space"},
             {R"({"RequestMethod": "DELETE", "RequestURL": "http://h/"})",
              "is not one of POST, PUT, PATCH, GET"},
             {R"({"RequestURL": "http://h/", "Body": "Carrier pigeon"})", "unknown body kind"},
             {R"({"RequestURL": "http://h/", "Body": "MultipartFormData"})",
              "is not a usable form field name"},
             {R"({"RequestURL": "http://h/", "FileFormName": "a\"b"})",
              "is not a usable form field name"},
             {R"({"RequestMethod": "GET", "RequestURL": "http://h/", "FileFormName": "f"})",
              "a GET request carries no body"},
             {R"({"RequestURL": "http://h/", "FileFormName": "f", "Headers": {"Host": "x"}})",
              "is set by the program"},
             {R"({"RequestURL": "http://h/", "FileFormName": "f",
                 "Headers": {"Content-Length": "1"}})",
              "is set by the program"},
             {R"({"RequestURL": "http://h/", "FileFormName": "f",
                 "Headers": {"X-A": "1\r\nX-Injected: 2"}})",
              "holds a line break"},
             {R"({"RequestURL": "http://h/", "FileFormName": "f", "Headers": {"A B": "1"}})",
              "is not a header name"},
             {R"({"RequestURL": "http://h/", "FileFormName": "f", "Headers": ["A"]})",
              "\"Headers\" must be an object of texts"},
             {R"({"RequestURL": "http://h/", "FileFormName": "f", "Arguments": {"a": [1]}})",
              "\"Arguments.a\" must be a text"},
             {R"json({"RequestURL": "http://h/", "FileFormName": "f", "RegexList": ["(a"]})json",
              "Regular expression \"(a\" is malformed"},
             {R"({"RequestURL": ["http://h/"]})", "\"RequestURL\" must be a text"},
         }) {
        // Only the first 80 characters are traced, since the nesting case alone is 600 long.
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            ParseCustomUploader(c.text);
            // Reaching this line means the text was accepted, which fails the case.
            ADD_FAILURE() << "accepted";
        } catch (const UploaderError& e) {
            // Only UploaderError is caught, so any other exception type ends the test as an error
            // rather than a pass.
            EXPECT_THAT(e.what(), HasSubstr(c.error));
        }
    }
}

TEST(ParseCustomUploader, RefusesAnOversizedFile) {
    // The Data text alone is kMaxUploaderFileBytes long, so with the JSON around it the whole file
    // is over the limit.
    const std::string big = R"({"RequestURL": "http://h/", "Data": ")" +
                            std::string(kMaxUploaderFileBytes, 'a') + "\"}";
    EXPECT_THROW(ParseCustomUploader(big), UploaderError);
}

}  // namespace
}  // namespace quill
