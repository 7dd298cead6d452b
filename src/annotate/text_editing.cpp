/*
 * Keeps a text, a caret and an anchor, plus an input method's composition kept apart from the
 * text. Each edit first drops the composition; deletions go through Remove, which collapses the
 * selection to its start, and insertions go through Insert after Cleaned. Caret moves go through
 * MoveTo, which snaps an offset back to a character boundary by stepping from the line's start.
 * Shown and ShownCaret splice the composition in at the caret for drawing, and CaretRect lays that
 * out.
 */
#include "annotate/text_editing.h"

#include <algorithm>

#include "annotate/text_boundaries.h"
#include "annotate/text_layout.h"
#include "support/text_codec.h"

namespace quill {

namespace {

// Well-formed characters only, without control characters other than '\n'.
std::string Cleaned(const std::string& utf8) {
    // Malformed bytes are dropped one at a time; multi-byte characters are kept, and single bytes
    // only as '\n' or 0x20 to 0x7E, so "a\r\nb" becomes "a\nb".
    std::string clean;
    for (size_t i = 0; i < utf8.size();) {
        const size_t length = Utf8SequenceLength(utf8, i);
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
    return clean;
}

}  // namespace

// Insert at caret 0 leaves caret and anchor at the end.
TextEditing::TextEditing(const std::string& text) {
    Insert(text);
}

std::string TextEditing::SelectedText() const {
    return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

// The selection goes first, which puts the caret at its start; the insertion then collapses the
// anchor onto the caret.
void TextEditing::Insert(const std::string& utf8) {
    preedit_.clear();
    preeditCaret_ = 0;
    const std::string clean = Cleaned(utf8);
    DeleteSelection();
    text_.insert(caret_, clean);
    caret_ += clean.size();
    anchor_ = caret_;
}

// An empty or reversed range changes nothing, so Backspace at offset 0 (PreviousCharacter gives 0)
// is a no-op.
bool TextEditing::Remove(size_t from, size_t to) {
    if (from >= to) {
        return false;
    }
    text_.erase(from, to - from);
    caret_ = from;
    anchor_ = from;
    return true;
}

bool TextEditing::DeleteSelection() {
    return Remove(SelectionStart(), SelectionEnd());
}

// With a selection and no Shift, Left and Right land on its edge instead of stepping.
std::optional<size_t> TextEditing::MoveTarget(EditorKey key, KeyModifiers modifiers) const {
    switch (key) {
        case EditorKey::Left:
            if (HasSelection() && !modifiers.shift) {
                return SelectionStart();
            }
            return modifiers.ctrl ? PreviousWordStart(text_, caret_)
                                  : PreviousCharacter(text_, caret_);
        case EditorKey::Right:
            if (HasSelection() && !modifiers.shift) {
                return SelectionEnd();
            }
            return modifiers.ctrl ? NextWordStart(text_, caret_) : NextCharacter(text_, caret_);
        case EditorKey::Home:
            return modifiers.ctrl ? 0 : LineStart(caret_);
        case EditorKey::End:
            return modifiers.ctrl ? text_.size() : LineEnd(caret_);
        default:
            return std::nullopt;
    }
}

bool TextEditing::Key(EditorKey key, KeyModifiers modifiers) {
    preedit_.clear();
    preeditCaret_ = 0;
    switch (key) {
        case EditorKey::Backspace:
            // A selection is removed whole; only without one does the key remove a character, or
            // up to a word start with Ctrl.
            if (!DeleteSelection()) {
                Remove(modifiers.ctrl ? PreviousWordStart(text_, caret_)
                                      : PreviousCharacter(text_, caret_),
                       caret_);
            }
            return true;
        case EditorKey::Delete:
            if (!DeleteSelection()) {
                Remove(caret_, modifiers.ctrl ? NextWordStart(text_, caret_)
                                              : NextCharacter(text_, caret_));
            }
            return true;
        case EditorKey::Enter:
            Insert("\n");
            return true;
        case EditorKey::Escape:
        case EditorKey::Up:
        case EditorKey::Down:
            return false;
        default:
            // The move goes through MoveTo, so Shift keeps the anchor and extends the selection.
            MoveTo(*MoveTarget(key, modifiers), modifiers.shift);
            return true;
    }
}

// Offsets are clamped to the end, then snapped back: in "e" + a two-byte combining mark + "x", the
// boundaries are 0, 3 and 4, so MoveTo(2) gives 0.
void TextEditing::MoveTo(size_t offset, bool extend) {
    offset = std::min(offset, text_.size());
    // Back to the boundary at or before the offset.
    size_t boundary = LineStart(offset);
    while (boundary < offset) {
        const size_t next = NextCharacter(text_, boundary);
        if (next > offset) {
            break;
        }
        boundary = next;
    }
    caret_ = boundary;
    if (!extend) {
        anchor_ = caret_;
    }
}

// The anchor takes the word's start and the caret its end, so a Shift move then extends from the
// end.
void TextEditing::SelectWordAt(size_t offset) {
    const ByteRange word = WordAround(text_, offset);
    anchor_ = word.from;
    caret_ = word.to;
}

void TextEditing::Compose(const Composition& step) {
    preedit_.clear();
    preeditCaret_ = 0;
    // An empty step only ends the composition and keeps the selection.
    if (!step.commit.empty() || !step.preedit.empty() || step.replaceLength > 0) {
        DeleteSelection();
    }
    if (step.replaceLength > 0) {
        // The replaced range is relative to the caret, clamped to the text: caret 5, replaceFrom
        // -3, length 3 removes bytes 2 to 5, each end snapped to a boundary by MoveTo.
        const auto from = static_cast<std::ptrdiff_t>(caret_) + step.replaceFrom;
        const size_t start = static_cast<size_t>(std::max<std::ptrdiff_t>(from, 0));
        MoveTo(start, false);
        MoveTo(std::min(caret_ + step.replaceLength, text_.size()), true);
        DeleteSelection();
    }
    if (!step.commit.empty()) {
        Insert(step.commit);
    }
    // Set after the commit, since Insert clears the composition; its caret is clamped into it.
    preedit_ = Cleaned(step.preedit);
    preeditCaret_ = std::min(step.preeditCaret, preedit_.size());
}

std::string TextEditing::Shown() const {
    std::string shown = text_;
    shown.insert(caret_, preedit_);
    return shown;
}

// Offsets are relative to the line's start, and the anchor is clamped into the caret's line.
SurroundingText TextEditing::Surrounding() const {
    const size_t start = LineStart(caret_);
    const size_t end = LineEnd(caret_);
    return {text_.substr(start, end - start), caret_ - start,
            std::clamp(anchor_, start, end) - start};
}

size_t TextEditing::CaretLine() const {
    return static_cast<size_t>(std::count(text_.begin(), text_.begin() + caret_, '\n'));
}

std::string TextEditing::LineBeforeCaret() const {
    return text_.substr(LineStart(caret_), caret_ - LineStart(caret_));
}

size_t TextEditing::LineStart(size_t at) const {
    // At 0 there is nothing before to search; a '\n' exactly at `at` belongs to the line that ends
    // there.
    const size_t newline = at == 0 ? std::string::npos : text_.rfind('\n', at - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

size_t TextEditing::LineEnd(size_t at) const {
    const size_t newline = text_.find('\n', at);
    return newline == std::string::npos ? text_.size() : newline;
}

Rect CaretRect(const TextEditing& editing, Point at, int fontSize, const TextMetrics& metrics) {
    // Laid out on the shown text, so the caret stands after the composition's own caret.
    return TextLayout(editing.Shown(), at, fontSize, metrics).CaretBox(editing.ShownCaret());
}

}  // namespace quill
