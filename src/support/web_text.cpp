/*
 * Replaces the characters that carry markup meaning with entity references, one byte at a time;
 * other bytes, UTF-8 sequences included, pass through unchanged.
 */
#include "support/web_text.h"

namespace quill {

namespace {

std::string Escape(std::string_view text, bool apostrophe) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // Text already escaped is escaped again: "&lt;" becomes "&amp;lt;".
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                // HTML output keeps the apostrophe, so its values must sit in double quotes.
                out += apostrophe ? "&apos;" : "'";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string HtmlEscape(std::string_view text) {
    return Escape(text, false);
}

std::string XmlEscape(std::string_view text) {
    return Escape(text, true);
}

}  // namespace quill
