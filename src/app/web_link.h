#pragma once

#include <optional>
#include <string>

namespace quill {

// The host named by an absolute http or https address (scheme in any letter case), without
// user information or port; nothing for any other address or one without a host. Only such
// addresses are handed to the desktop, so a configured "file:" or "javascript:" value can
// never open a local file or run script.
std::optional<std::string> WebLinkHost(const std::string& url);

}  // namespace quill
