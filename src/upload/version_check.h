#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/prompts.h"
#include "platform/shell.h"
#include "settings/endpoints.h"
#include "upload/http_client.h"

namespace quill {

// The controls of the version check: Button1 ("Check for new version") and Label3.
class VersionCheckView {
public:
    virtual ~VersionCheckView() = default;
    virtual void SetCheckButtonEnabled(bool enabled) = 0;
    virtual void SetVersionText(const std::string& text) = 0;
};

// The latest version number in a version answer: exactly two lines (the text ends at its
// first NUL), the second a whole number. Nothing for any other answer.
std::optional<long long> ParseVersionAnswer(const std::string& body);

// Asks the version host whether a newer version exists (on HttpCli2) and offers the
// download page; accepting opens it and asks the program to end. Without a version host
// (only some endpoints configured) nothing is asked.
class VersionChecker {
public:
    static constexpr long long kRunningVersion = 252;

    VersionChecker(HttpClient& http, const Endpoints& endpoints, Prompts& prompts, Shell& shell,
                   VersionCheckView& view, std::function<void()> endProgram)
        : http_(http),
          endpoints_(endpoints),
          prompts_(prompts),
          shell_(shell),
          view_(view),
          endProgram_(std::move(endProgram)) {}

    // Button1: without a version host, Label3 says that none is configured.
    void CheckVersion();
    // Timer1's check at start-up: nothing at all without a version host.
    void CheckVersionAtStartUp();

private:
    bool HasVersionHost() const;

    HttpClient& http_;
    const Endpoints& endpoints_;
    Prompts& prompts_;
    Shell& shell_;
    VersionCheckView& view_;
    std::function<void()> endProgram_;
};

}  // namespace quill
