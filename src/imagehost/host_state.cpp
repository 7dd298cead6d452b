/*
 * Implements HostState's key checks against the configured key list, and builds the base of links
 * from the public address, the Host header, or the bound address and port.
 */
#include "imagehost/host_state.h"

#include <algorithm>
#include <cctype>

namespace quill::imagehost {

bool HostState::KeyAccepted(const std::string& key) const {
    return config.keys.empty() ||
           std::find(config.keys.begin(), config.keys.end(), key) != config.keys.end();
}

bool HostState::HeaderKeyAccepted(const httplib::Request& req) const {
    // A request without the header is refused even when no keys are configured.
    return req.has_header("X-Api-Key") && KeyAccepted(req.get_header_value("X-Api-Key"));
}

std::string HostState::Base(const httplib::Request& req) const {
    if (!config.publicUrl.empty()) {
        return config.publicUrl;
    }
    std::string host = req.get_header_value("Host");
    // "example.org:8080" or "[::1]:80" pass; any other character, such as '/' or '@', falls back
    // to the bound address and port.
    bool plain =
        !host.empty() && host.size() < 256 &&
        std::all_of(host.begin(), host.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        });
    return "http://" + (plain ? host : config.address + ":" + std::to_string(port));
}

}  // namespace quill::imagehost
