#pragma once

#include <string>
#include <string_view>

namespace quill::imagehost {

// A --public-url value checked: `base` is what links start with (the scheme in lower case,
// no trailing '/'), or `error` says why the value is refused. Taken: http and https
// addresses with a host, an optional port and path; refused: a query, a fragment, user
// information, and characters that would need escaping in the host's XML, HTML or JSON
// answers.
struct PublicUrl {
    std::string base;
    std::string error;
};

PublicUrl CheckPublicUrl(std::string_view text);

}  // namespace quill::imagehost
