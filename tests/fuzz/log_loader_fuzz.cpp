// Reads arbitrary bytes as an upload log. Whatever loads must save and load back as the
// same rows: a saved value always reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "log/report_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> columns = {"Date", "Filename", "Comment", "URL"};
    quill::ReportList list{columns, {}};
    if (quill::ListViewParseXml(list, bytes) != quill::ListLoadResult::Loaded) {
        return 0;
    }
    const std::string saved = quill::ListViewXmlBytes(list);
    quill::ReportList again{columns, {}};
    if (quill::ListViewParseXml(again, saved) != quill::ListLoadResult::Loaded ||
        again.rows.size() != list.rows.size() || quill::ListViewXmlBytes(again) != saved) {
        std::abort();
    }
    return 0;
}
