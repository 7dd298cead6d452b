/*
 * Checks a version host for a newer release. CheckVersion fetches the answer through the shared
 * HttpClient, and ParseVersionAnswer reads the number from it. A number above kRunningVersion
 * offers the download page, while a transport error or an unreadable answer ends in the same error
 * message.
 */
#include "upload/version_check.h"

#include "support/text_codec.h"
#include "support/text_search.h"
#include "upload/url_parts.h"

namespace quill {

std::optional<long long> ParseVersionAnswer(const std::string& body) {
    // Without a NUL, find gives npos and the whole body is split; an answer of one line or of
    // three lines gives nothing.
    const std::vector<std::string> lines = SplitLines(body.substr(0, body.find('\0')));
    long long version = 0;
    if (lines.size() != 2 || !ParseWholeInt64(lines[1], version)) {
        return std::nullopt;
    }
    return version;
}

bool VersionChecker::HasVersionHost() const {
    return endpoints_.versionHost.find_first_not_of(" \t") != std::string::npos;
}

void VersionChecker::CheckVersionAtStartUp() {
    if (HasVersionHost()) {
        CheckVersion();
    }
}

void VersionChecker::CheckVersion() {
    if (!HasVersionHost()) {
        view_.SetVersionText("No version host configured.");
        return;
    }
    view_.SetCheckButtonEnabled(false);
    // Its destructor turns the button back on at every return below, the error path included.
    struct Enable {
        VersionCheckView& v;
        ~Enable() { v.SetCheckButtonEnabled(true); }
    } enable{view_};

    std::optional<long long> latest;
    try {
        http_.URL = BaseUrl(endpoints_.versionHost) + "/apps/versioncheck.php?app=QuilletUploader";
        http_.Get();
        latest = ParseVersionAnswer(http_.RcvdStream);
    } catch (const HttpError&) {
    }
    if (!latest) {
        prompts_.ShowMessage("Error checking version");
        return;
    }
    // Equal counts as current: an answer of 252 says no new version, and 253 asks.
    if (*latest <= kRunningVersion) {
        view_.SetVersionText("No new version.");
        return;
    }
    if (prompts_.AskYesNo("New version found! Download?")) {
        shell_.OpenUrl(endpoints_.downloadPage);
        endProgram_();
    }
}

}  // namespace quill
