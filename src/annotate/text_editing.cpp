#include "annotate/text_editing.h"

#include <algorithm>

namespace quill {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at `i`, 0 when the bytes there are not one.
size_t CharacterLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
    }
    if (length == 0 || i + length > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if (!IsContinuation(s[i + k])) {
            return 0;
        }
    }
    return length;
}

}  // namespace

TextEditing::TextEditing(const std::string& text) {
    Insert(text);
}

void TextEditing::Insert(const std::string& utf8) {
    std::string clean;
    for (size_t i = 0; i < utf8.size();) {
        const size_t length = CharacterLength(utf8, i);
        if (length == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (length > 1 || c == '\n' || (c >= 0x20 && c != 0x7F)) {
            clean.append(utf8, i, length);
        }
        i += length;
    }
    text_.insert(caret_, clean);
    caret_ += clean.size();
}

bool TextEditing::Key(EditorKey key) {
    switch (key) {
        case EditorKey::Backspace:
            if (caret_ > 0) {
                const size_t from = PreviousBoundary(caret_);
                text_.erase(from, caret_ - from);
                caret_ = from;
            }
            return true;
        case EditorKey::Delete:
            text_.erase(caret_, NextBoundary(caret_) - caret_);
            return true;
        case EditorKey::Left:
            caret_ = PreviousBoundary(caret_);
            return true;
        case EditorKey::Right:
            caret_ = NextBoundary(caret_);
            return true;
        case EditorKey::Home:
            caret_ = LineStart();
            return true;
        case EditorKey::End:
            caret_ = LineEnd();
            return true;
        case EditorKey::Enter:
            Insert("\n");
            return true;
        case EditorKey::Escape:
            return false;
    }
    return false;
}

size_t TextEditing::CaretLine() const {
    return static_cast<size_t>(std::count(text_.begin(), text_.begin() + caret_, '\n'));
}

std::string TextEditing::LineBeforeCaret() const {
    return text_.substr(LineStart(), caret_ - LineStart());
}

size_t TextEditing::PreviousBoundary(size_t from) const {
    if (from == 0) {
        return 0;
    }
    size_t i = from - 1;
    while (i > 0 && IsContinuation(text_[i])) {
        --i;
    }
    return i;
}

size_t TextEditing::NextBoundary(size_t from) const {
    if (from >= text_.size()) {
        return text_.size();
    }
    size_t i = from + 1;
    while (i < text_.size() && IsContinuation(text_[i])) {
        ++i;
    }
    return i;
}

size_t TextEditing::LineStart() const {
    const size_t newline = caret_ == 0 ? std::string::npos : text_.rfind('\n', caret_ - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

size_t TextEditing::LineEnd() const {
    const size_t newline = text_.find('\n', caret_);
    return newline == std::string::npos ? text_.size() : newline;
}

Rect CaretRect(const TextEditing& editing, Point at, int fontSize, const TextMetrics& metrics) {
    const int lineHeight = std::max(metrics.Measure("X", fontSize).height, 1);
    const int before = metrics.Measure(editing.LineBeforeCaret(), fontSize).width;
    const int line = static_cast<int>(editing.CaretLine());
    return {at.x + before, at.y + line * lineHeight, std::max(1, fontSize / 12), lineHeight};
}

}  // namespace quill
