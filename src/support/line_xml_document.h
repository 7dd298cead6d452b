#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "support/text_codec.h"

namespace quill {

enum class XmlRewrite {
    AsIs,                 // the text is used as it stands
    OneChildPerLine,      // lines holding a whole element are first rewritten to one line per child
    CutAfterClosingTags,  // the text is first cut after every closing tag, then rewritten as
                          // OneChildPerLine
};

// A small line-oriented reader for XML-like text, with a matching line writer.
//
// It is not an XML parser: a node named N is the run of lines after a line holding "<N>"
// and before the next line holding "</N>"; an item I of the selected node is the first
// line of that run holding "<I>", and its value is the text between that tag and "</I>"
// on the same line. No attributes, entities, comments or self-closing tags. Values come
// back exactly as they stand (entities are not decoded).
class LineXmlDocument {
public:
    std::vector<std::string> Data;  // the current text, one UTF-8 line per entry
    uint32_t Nodes = 0;             // nodes found by the last SetMainNode

    // Loading. LoadFromFile throws FileError and then keeps the previous lines;
    // LoadFromStream swallows every failure and leaves Data empty.
    void LoadFromFile(const std::string& path);
    void AssignTS(const std::vector<std::string>& lines);
    void LoadFromStream(std::istream& stream, std::optional<TextEncoding> encoding = std::nullopt);

    // Locates every node named `it`. Modes OneChildPerLine and CutAfterClosingTags rewrite Data
    // first.
    bool SetMainNode(const std::string& it, XmlRewrite mode, bool strictNodes, bool ignorecase);
    // Selects node `itm` (1-based); any other number leaves the selection as it was.
    void LoadNode(int32_t itm);
    void CloseNode() {}

    std::string GetItem(const std::string& it) const;
    std::string GetItemCase(const std::string& it) const;
    int32_t GetItemInt(const std::string& it) const;
    int64_t GetItemInt64(const std::string& it) const;
    int32_t GetItemIntCase(const std::string& it) const;
    int64_t GetItemInt64Case(const std::string& it) const;
    // Lines of node `node` (1-based, within 1..Nodes) joined without separator.
    std::string GetNodeData(uint32_t node) const;
    void ClearData();

    // Writing.
    void WNew() { Data.clear(); }
    void WOpenNode(const std::string& node);
    void WOpenSubNode(const std::string& node);
    void WAddChild(const std::string& child, const std::string& xmldata, bool includeCData);
    void WCloseSubNode(const std::string& node);
    void WCloseNode(const std::string& node);
    // Writes every line followed by CR LF, replacing the file atomically. Without an
    // encoding, the one Data was last decoded with (UTF-8 for text that came as lines).
    // Throws FileError.
    void WSave(const std::string& path, std::optional<TextEncoding> encoding = std::nullopt) const;

private:
    std::string ItemValue(const std::string& it, bool exactCase) const;
    void ReplaceData(const DecodedText& decoded);

    std::vector<uint32_t> nodeStarts_;
    std::vector<uint32_t> nodeEnds_;
    uint32_t selectedStart_ = 0;
    uint32_t selectedEnd_ = 0;
    TextEncoding loadedEncoding_ = TextEncoding::Ansi;
};

}  // namespace quill
