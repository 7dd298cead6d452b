// An answer's header as a server might send it, one line per "\n": taken by the head
// reader, then read for the redirect target and the rate-limit text, as an upload reads it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/fake/fake_ports.h"
#include "upload/answer_head.h"
#include "upload/curl/curl_transport.h"
#include "upload/http_error.h"
#include "upload/imgur_client.h"
#include "upload/url_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    quill::AnswerHead head;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        if (!head.Add(rest.substr(0, length))) {
            break;
        }
        rest.remove_prefix(length);
    }
    if (!head.location().empty()) {
        try {
            static const std::unique_ptr<quill::HttpTransport> curl = quill::MakeCurlTransport();
            (void)quill::ResolveRedirect(
                *curl, quill::ParseUrl(*curl, "http://host.example:8080/dir/page?q=1"),
                head.location());
        } catch (const quill::HttpError&) {
        }
    }
    static const quill::fake::FakeLocale locale;
    (void)quill::ImgurRateLimitText(head.lines(), locale);
    return 0;
}
