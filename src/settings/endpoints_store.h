#pragma once

#include <functional>
#include <string>

#include "platform/key_value_store.h"
#include "settings/endpoints.h"

namespace quill {

// Reads an environment variable; nothing set gives nullptr.
using EnvironmentReader = std::function<const char*(const char*)>;

// Fills the endpoints from section [Endpoints] (entries ImgurApiHost, ImgurApiKey,
// ImgurV3Host, ImgurClientId, ImageShackHost, ImageShackApiKey, UploadReferrer, VersionHost,
// DownloadPage, HomePage, DonationPage); a non-empty environment variable (QUILL_IMGUR_API_HOST,
// ...) overrides each. Nothing has a built-in value.
Endpoints LoadEndpoints(const KeyValueStore& store, const EnvironmentReader& env);

// The same with the process environment.
Endpoints LoadEndpoints(const KeyValueStore& store);

// Whether any endpoint value is set.
bool AnyEndpointConfigured(const Endpoints& endpoints);

inline constexpr const char* kEndpointsSection = "Endpoints";

}  // namespace quill
