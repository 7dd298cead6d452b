// Feeds arbitrary bytes through the line reader: decoding, node location in every mode
// and matching flavour, node selection and item lookup.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "support/line_xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first bytes choose the names, so the fuzzer can make them match the text.
    const size_t nameLength = data[0] % 8;
    const size_t itemLength = data[1] % 8;
    if (size < 2 + nameLength + itemLength) {
        return 0;
    }
    const char* chars = reinterpret_cast<const char*>(data) + 2;
    const std::string name(chars, nameLength);
    const std::string item(chars + nameLength, itemLength);
    const std::string text(chars + nameLength + itemLength, size - 2 - nameLength - itemLength);

    // Service answers (read with the rewriting modes) are refused beyond 16 KiB before
    // they reach the reader; the upload log (AsIs) has no such bound.
    const bool answerSized = text.size() <= 16 * 1024;
    for (auto mode : {quill::XmlRewrite::AsIs, quill::XmlRewrite::OneChildPerLine,
                      quill::XmlRewrite::CutAfterClosingTags}) {
        if (mode != quill::XmlRewrite::AsIs && !answerSized) {
            continue;
        }
        for (int flags = 0; flags < 4; ++flags) {
            quill::LineXmlDocument xml;
            std::istringstream in(text);
            xml.LoadFromStream(in);
            xml.SetMainNode(name, mode, (flags & 1) != 0, (flags & 2) != 0);
            for (uint32_t k = 0; k <= xml.Nodes + 1 && k < 64; ++k) {
                xml.LoadNode(static_cast<int32_t>(k));
                (void)xml.GetItem(item);
                (void)xml.GetItemCase(item);
                (void)xml.GetItemInt64(item);
                if (k >= 1 && k <= xml.Nodes) {
                    (void)xml.GetNodeData(k);
                }
            }
        }
    }
    return 0;
}
