/*
 * Fills Endpoints from the options store's endpoints section, where a non-empty environment
 * variable for a field wins over the stored entry. One table ties each entry name and variable to
 * its member, and the same table drives AnyEndpointConfigured, so a new field needs one row here.
 */
#include "settings/endpoints_store.h"

#include <cstdlib>

namespace quill {

namespace {
struct EndpointField {
    const char* entry;
    const char* variable;
    std::string Endpoints::*field;
};

constexpr EndpointField kFields[] = {
    {"ImgurApiHost", "QUILL_IMGUR_API_HOST", &Endpoints::imgurApiHost},
    {"ImgurApiKey", "QUILL_IMGUR_API_KEY", &Endpoints::imgurApiKey},
    {"ImgurV3Host", "QUILL_IMGUR_V3_HOST", &Endpoints::imgurV3Host},
    {"ImgurClientId", "QUILL_IMGUR_CLIENT_ID", &Endpoints::imgurClientId},
    {"ImageShackHost", "QUILL_IMAGESHACK_HOST", &Endpoints::imageShackHost},
    {"ImageShackApiKey", "QUILL_IMAGESHACK_API_KEY", &Endpoints::imageShackApiKey},
    {"UploadReferrer", "QUILL_UPLOAD_REFERRER", &Endpoints::uploadReferrer},
    {"VersionHost", "QUILL_VERSION_HOST", &Endpoints::versionHost},
    {"DownloadPage", "QUILL_DOWNLOAD_PAGE", &Endpoints::downloadPage},
    {"HomePage", "QUILL_HOME_PAGE", &Endpoints::homePage},
    {"DonationPage", "QUILL_DONATION_PAGE", &Endpoints::donationPage},
};
}  // namespace

Endpoints LoadEndpoints(const KeyValueStore& store, const EnvironmentReader& env) {
    Endpoints endpoints;
    for (const EndpointField& f : kFields) {
        // With an empty reader, only the store is consulted. A variable set to the empty string
        // counts as unset, so the stored value applies.
        const char* fromEnv = env ? env(f.variable) : nullptr;
        if (fromEnv != nullptr && fromEnv[0] != '\0') {
            endpoints.*f.field = fromEnv;
        } else if (auto stored = store.Read(kEndpointsSection, f.entry)) {
            endpoints.*f.field = *stored;
        }
    }
    return endpoints;
}

Endpoints LoadEndpoints(const KeyValueStore& store) {
    // The default reader is std::getenv.
    return LoadEndpoints(store, [](const char* name) { return std::getenv(name); });
}

// Returns true when any field is non-empty, whichever source filled it.
bool AnyEndpointConfigured(const Endpoints& endpoints) {
    for (const EndpointField& f : kFields) {
        if (!(endpoints.*f.field).empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace quill
