#pragma once

#include <string>

namespace quill {

// The outside endpoints. None has a built-in value: they come from the [Endpoints] section
// of the options file, each overridable by an environment variable.
struct Endpoints {
    std::string imgurApiHost;  // host, optionally ":port" and/or "https://" in front
    std::string imgurApiKey;
    std::string imgurV3Host;    // the current Imgur interface; same form as imgurApiHost
    std::string imgurClientId;  // the user's own client id for it
    std::string imageShackHost;
    std::string imageShackApiKey;
    std::string uploadReferrer;  // absolute address (the application's home page)
    std::string versionHost;
    std::string downloadPage;
    std::string homePage;
    std::string donationPage;
};

}  // namespace quill
