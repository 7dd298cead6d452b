/*
 * Tests the text editor behind the annotation text tool at two levels. TextEditing is driven alone
 * by table rows of typed text and keys, each checked against the final text, caret and selection.
 * The editing session is driven through the Editor fixture, where clicks, drags, clipboard steps
 * and undo act on a text item. Carets throughout are byte offsets into UTF-8 text, so the
 * multibyte cases check that movement and deletion step over whole characters. The session tests
 * also pin undo granularity: a whole typing run, a reopen, a restyle or a removal is one undo
 * step.
 */
#include "annotate/text_editing.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "editor_fixture.h"
#include "fixtures/case_name.h"

namespace quill {
namespace {

using testing::Editor;
using testing::kRed;

// A key with modifiers.
struct Chord {
    EditorKey key;
    // Value-initialised, so a bare Chord{key} carries no modifiers; the session cases use that for
    // plain keys.
    KeyModifiers modifiers{};
};

// A step: typed text or a key.
using Input = std::variant<const char*, EditorKey, Chord>;

// One table row: inputs run in order on a fresh TextEditing, then text, caret (a byte offset) and
// selected text must match; selected defaults to empty.
struct TypingCase {
    const char* name;
    std::vector<Input> inputs;
    std::string text;
    size_t caret;
    std::string selected{};
};

class TypingCases : public ::testing::TestWithParam<TypingCase> {};

// Each case starts from an empty TextEditing, and typed text leaves the caret at the text's end.
// For example, in LeftAndRightEndASelectionAtItsEdges, Shift+Left twice selects "cd" with caret 2,
// and plain Left collapses it to 2, so "x" lands there. Shift+Left then selects "x", and Right
// collapses to its end, 3.
TEST_P(TypingCases, EditAtTheCaret) {
    const TypingCase& c = GetParam();
    TextEditing editing;
    for (const Input& input : c.inputs) {
        // Typed text goes through Insert, which has no result to check; keys must report handled,
        // so an unhandled key fails the case.
        if (const auto* text = std::get_if<const char*>(&input)) {
            editing.Insert(*text);
        } else if (const auto* chord = std::get_if<Chord>(&input)) {
            EXPECT_TRUE(editing.Key(chord->key, chord->modifiers));
        } else {
            EXPECT_TRUE(editing.Key(std::get<EditorKey>(input)));
        }
    }
    // All three checks run for every case, so a case with no selected field asserts that nothing
    // stays selected.
    EXPECT_EQ(editing.Text(), c.text);
    EXPECT_EQ(editing.Caret(), c.caret);
    EXPECT_EQ(editing.SelectedText(), c.selected);
}

using K = EditorKey;
// Modifier helpers for the tables; the designated initialisers leave the other modifiers off.
Chord Shift(EditorKey key) {
    return {key, {.shift = true}};
}
Chord Ctrl(EditorKey key) {
    return {key, {.ctrl = true}};
}
Chord CtrlShift(EditorKey key) {
    return {key, {.shift = true, .ctrl = true}};
}
// Read each row as a trace from the caret at the end of the typed text. EndIsTheCaretLinesEnd:
// caret 5 in "ab\ncd", Home to 3, Left to 2 at the first line's end, Home to 0, End back to 2.
// CtrlBackspaceAndDeleteTakeWords: from 13, Ctrl+Backspace takes "three" and leaves "one two ",
// Ctrl+Home goes to 0, and Ctrl+Delete takes "one " with its space. CtrlLeftGoesToWordStarts skips
// the comma and the double space: 15 to 10 to 4.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TypingCases,
    ::testing::Values(
        TypingCase{"TypingAppends", {"ab", "c"}, "abc", 3},
        TypingCase{"BackspaceTakesAWholeCharacter", {"a\xc3\xa9", K::Backspace}, "a", 1},
        TypingCase{"InsertAfterLeft", {"ac", K::Left, "b"}, "abc", 2},
        TypingCase{"DeleteAfterHome", {"abc", K::Home, K::Delete}, "bc", 0},
        TypingCase{"HomeIsTheCaretLinesStart", {"ab", K::Enter, "cd", K::Home, "x"}, "ab\nxcd", 4},
        TypingCase{
            "EndIsTheCaretLinesEnd", {"ab\ncd", K::Home, K::Left, K::Home, K::End}, "ab\ncd", 2},
        TypingCase{"LeftAndRightStepOverMultibyteCharacters",
                   {"\xe2\x82\xac"
                    "x",
                    K::Left, K::Left, K::Right},
                   "\xe2\x82\xac"
                   "x",
                   3},
        TypingCase{"RightAtTheEndStays", {"a", K::Right}, "a", 1},
        TypingCase{"BackspaceAtTheStartDoesNothing", {"a", K::Left, K::Backspace}, "a", 0},
        TypingCase{"DeleteAtTheEndDoesNothing", {"a", K::Delete}, "a", 1},
        TypingCase{"ControlCharactersAndBrokenBytesAreLeftOut",
                   {"a\tb\x01\xff\r\xc3",
                    "\x7f"
                    "c\xe2\x82"},
                   "abc",
                   3},
        TypingCase{"ShiftLeftSelectsAndTypingReplacesIt",
                   {"hello", Shift(K::Left), Shift(K::Left), "p"},
                   "help",
                   4},
        TypingCase{
            "ShiftHomeSelectsToTheLinesStart", {"ab\ncd", Shift(K::Home)}, "ab\ncd", 3, "cd"},
        TypingCase{"ShiftEndSelectsToTheLinesEnd",
                   {"ab\ncd", Ctrl(K::Home), Shift(K::End)},
                   "ab\ncd",
                   2,
                   "ab"},
        TypingCase{"ShiftRightAcrossALineBreak",
                   {"ab\ncd", K::Home, K::Left, Shift(K::Right), Shift(K::Right)},
                   "ab\ncd",
                   4,
                   "\nc"},
        TypingCase{"LeftAndRightEndASelectionAtItsEdges",
                   {"abcd", Shift(K::Left), Shift(K::Left), K::Left, "x", Shift(K::Left), K::Right},
                   "abxcd",
                   3},
        TypingCase{"CtrlLeftGoesToWordStarts",
                   {"one two,  three", Ctrl(K::Left), Ctrl(K::Left), "X"},
                   "one Xtwo,  three",
                   5},
        TypingCase{"CtrlRightGoesToTheNextWordsStart",
                   {"one, two", Ctrl(K::Home), Ctrl(K::Right), "X"},
                   "one, Xtwo",
                   6},
        TypingCase{"CtrlShiftSelectsWords",
                   {"one two", Ctrl(K::Home), CtrlShift(K::Right)},
                   "one two",
                   4,
                   "one "},
        TypingCase{"CtrlHomeAndEndReachTheTextsEnds",
                   {"ab\ncd", Ctrl(K::Home), "<", Ctrl(K::End), ">"},
                   "<ab\ncd>",
                   7},
        TypingCase{"BackspaceTakesTheSelection",
                   {"abcdef", Shift(K::Left), Shift(K::Left), Shift(K::Left), K::Backspace},
                   "abc",
                   3},
        TypingCase{"DeleteTakesASelectionOverLines",
                   {"ab\ncd", K::Left, CtrlShift(K::Home), K::Delete},
                   "d",
                   0},
        TypingCase{"CtrlBackspaceAndDeleteTakeWords",
                   {"one two three", Ctrl(K::Backspace), Ctrl(K::Home), Ctrl(K::Delete)},
                   "two ",
                   0},
        TypingCase{"CombiningMarksGoWithTheirLetter",
                   {"e\xcc\x81x", K::Left, K::Left, "a"},
                   "ae\xcc\x81x",
                   1},
        TypingCase{
            "BackspaceTakesAWholeFlag",
            {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", K::Backspace},
            "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa",
            8},
        TypingCase{"JoinedEmojiAreOneStep",
                   {"a\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", K::Left},
                   "a\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
                   1},
        TypingCase{
            "WordsOfCyrillicLetters",
            {"\xd0\xbf\xd1\x80\xd0\xb8 \xd0\xbc\xd0\xb8\xd1\x80", Ctrl(K::Left), Shift(K::End)},
            "\xd0\xbf\xd1\x80\xd0\xb8 \xd0\xbc\xd0\xb8\xd1\x80",
            13,
            "\xd0\xbc\xd0\xb8\xd1\x80"}),
    testing::CaseName{});

// Shift+Left selects "d", and starting a preedit deletes it, leaving caret 3. The preedit is shown
// after the caret without entering Text, and ShownCaret adds preeditCaret to the caret: 3 + 3 = 6.
// The commit removes the 2 characters before caret 3 ("bc") and inserts 3 bytes, so the caret ends
// at 1 + 3 = 4.
TEST(TextEditing, CompositionIsShownAtTheCaretUntilCommitted) {
    TextEditing editing("abcd");
    editing.Key(EditorKey::Left, {.shift = true});
    editing.Compose({.preedit = "\xe3\x81\x8b\xe3\x81\xaa", .preeditCaret = 3});
    EXPECT_EQ(editing.Text(), "abc") << "the selection gives way";
    EXPECT_EQ(editing.Shown(), "abc\xe3\x81\x8b\xe3\x81\xaa");
    EXPECT_EQ(editing.ShownCaret(), 6U);
    // Committed in place of the two characters before the caret.
    editing.Compose({.commit = "\xe6\xbc\xa2", .replaceFrom = -2, .replaceLength = 2});
    EXPECT_EQ(editing.Text(), "a\xe6\xbc\xa2");
    EXPECT_EQ(editing.Shown(), editing.Text());
    EXPECT_EQ(editing.Caret(), 4U);
    // A TextEditing built from text has its caret at the end, here on line "ef"; Surrounding
    // reports that line alone, with the caret as an offset within it, 2.
    const SurroundingText around = TextEditing("ab\ncd\nef").Surrounding();
    EXPECT_EQ(around.line, "ef");
    EXPECT_EQ(around.caret, 2U);
}

// From caret 6, Left gives 5. CaretLine counts lines from 0, and LineBeforeCaret is the part of
// the caret's line before it. Escape is not an editing key, so Key returns false and the caller
// keeps it.
TEST(TextEditing, CaretLineAndTheTextBeforeIt) {
    TextEditing editing("ab\ncde");
    editing.Key(EditorKey::Left);
    EXPECT_EQ(editing.CaretLine(), 1U);
    EXPECT_EQ(editing.LineBeforeCaret(), "cd");
    EXPECT_FALSE(editing.Key(EditorKey::Escape));
}

// Builds the item a finished text should equal: a Text shape with the single clicked point, 14 px
// and a Box backing, so each test overrides only what it changed.
Annotation TextItem(Point at, const std::string& text) {
    Annotation item = testing::Item(Annotation::Shape::Text, {at});
    item.text = text;
    item.fontSize = 14;
    item.backing = TextBacking::Box;  // the text tool's default
    return item;
}

// Enter while typing inserts a line break rather than ending the text; only Escape ends it. The
// whole text, however many keys made it, is one undo step: after one Undo, nothing is left to
// undo.
TEST(TextTool, AClickStartsTypingAndEscapeEndsItInOneStep) {
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    editor.Click({40, 50});
    ASSERT_TRUE(editor.session.EditingText());
    editor.session.Type("Hi");
    EXPECT_TRUE(editor.session.Key(EditorKey::Enter));
    editor.session.Type("there");
    EXPECT_TRUE(editor.session.Key(EditorKey::Escape));
    EXPECT_FALSE(editor.session.EditingText());
    EXPECT_EQ(editor.session.Items(), std::vector{TextItem({40, 50}, "Hi\nthere")});
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_TRUE(editor.session.Items().empty());
    EXPECT_FALSE(editor.session.CanUndo());
}

// Typing and then erasing back to nothing, followed by a tool switch, ends typing with no item, no
// undo step and no unsaved change.
TEST(TextTool, AnEmptyTextIsDroppedWithoutAStep) {
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    editor.Click({40, 50});
    editor.session.Type("x");
    editor.session.Key(EditorKey::Backspace);
    editor.session.SetTool(ToolKind::Select);
    EXPECT_FALSE(editor.session.EditingText());
    EXPECT_TRUE(editor.session.Items().empty());
    EXPECT_FALSE(editor.session.CanUndo());
    EXPECT_FALSE(editor.session.Changed());
}

TEST(TextTool, AClickElsewhereEndsTypingAndStartsTheNextText) {
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    editor.Click({10, 10});
    editor.session.Type("a");
    editor.Click({16, 15});  // inside the text, after the "a": typing goes on there
    editor.session.Type("b");
    // A click outside any text while typing ends the current text and starts a new one at the
    // click.
    editor.Click({300, 300});
    editor.session.Type("c");
    editor.session.SetTool(ToolKind::Select);
    EXPECT_EQ(editor.session.Items(),
              (std::vector{TextItem({10, 10}, "ab"), TextItem({300, 300}, "c")}));
    // Each text is its own step, so one Undo takes only the last.
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_EQ(editor.session.Items(), std::vector{TextItem({10, 10}, "ab")});
}

// Reopening works the same from the Select, Text and Arrow tools. After this press sequence, the
// caret is at the text's end with no word selected: Backspace takes "c", giving "Xab" rather than
// a word replacement. All edits of the reopened text undo as one step, back to "abc".
TEST(TextTool, ADoubleClickReopensATextAsOneStep) {
    for (const ToolKind tool : {ToolKind::Select, ToolKind::Text, ToolKind::Arrow}) {
        Editor editor;
        editor.TypeText({10, 10}, "abc");
        editor.session.SetTool(tool);
        // As a window reports it: press, release, double click, release.
        editor.Click({15, 15});
        editor.session.DoubleClick({{15, 15}});
        editor.session.Release({{15, 15}});
        ASSERT_TRUE(editor.session.EditingText()) << static_cast<int>(tool);
        EXPECT_EQ(editor.session.Selected(), 0U);
        editor.session.Key(EditorKey::Backspace);
        editor.session.Key(EditorKey::Home);
        editor.session.Type("X");
        editor.session.Key(EditorKey::Escape);
        EXPECT_EQ(editor.session.Items(), std::vector{TextItem({10, 10}, "Xab")});
        ASSERT_TRUE(editor.session.Undo());
        EXPECT_EQ(editor.session.Items(), std::vector{TextItem({10, 10}, "abc")});
    }
}

// Erasing every character of a reopened text removes the item, and one Undo brings back the
// original, so the removal and the edits form a single step.
TEST(TextTool, EmptyingAReopenedTextRemovesItInOneStep) {
    Editor editor;
    editor.TypeText({10, 10}, "ab");
    editor.session.DoubleClick({{12, 12}});
    editor.session.Key(EditorKey::Backspace);
    editor.session.Key(EditorKey::Backspace);
    editor.session.Key(EditorKey::Escape);
    EXPECT_TRUE(editor.session.Items().empty());
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_EQ(editor.session.Items(), std::vector{TextItem({10, 10}, "ab")});
}

// Changing the style while typing keeps typing on and restyles the whole text, including the "a"
// typed before. The change stays inside the text's single undo step.
TEST(TextTool, TheStyleChangesTheTextBeingTypedWithinTheSameStep) {
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    editor.Click({10, 10});
    editor.session.Type("a");
    editor.session.SetStyle({.colour = {0, 0, 0, 255}, .fontSize = 30});
    EXPECT_TRUE(editor.session.EditingText());
    editor.session.Type("b");
    editor.session.Key(EditorKey::Escape);
    Annotation expected = TextItem({10, 10}, "ab");
    expected.colour = {0, 0, 0, 255};
    expected.fontSize = 30;
    EXPECT_EQ(editor.session.Items(), std::vector{expected});
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_TRUE(editor.session.Items().empty());
}

// Undo while typing ends typing and discards the text being typed, not the earlier text; Redo
// restores it as a second item.
TEST(TextTool, UndoWhileTypingTakesTheTypedTextBack) {
    Editor editor;
    editor.TypeText({10, 10}, "a");
    editor.session.SetTool(ToolKind::Text);
    editor.Click({100, 100});
    editor.session.Type("b");
    EXPECT_TRUE(editor.session.CanUndo());
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_FALSE(editor.session.EditingText());
    EXPECT_EQ(editor.session.Items(), std::vector{TextItem({10, 10}, "a")});
    ASSERT_TRUE(editor.session.Redo());
    EXPECT_EQ(editor.session.Items().size(), 2U);
}

// Steps on a text typed at (10, 10) in 14 px: characters 7 px wide, lines 14 px apart.
struct Paste {
    // Inserted with InsertText, the clipboard path, which normalises line ends and tabs, unlike
    // Type.
    const char* text;
};
// Works like a clipboard cut: the selected text is collected, then DeleteSelection removes it.
struct Cut {};
struct Click {
    Point at;
    // When set, the press extends the selection from the caret instead of moving it.
    bool shift = false;
};
// Dragged through the Editor fixture from one point to another.
struct DragFrom {
    Point from;
    Point to;
};
// Run as Click, then DoubleClick and Release, the order a window reports them in.
struct DoubleClick {
    Point at;
};
using Step = std::variant<const char*, Chord, Paste, Cut, Click, DragFrom, DoubleClick>;

// Each case opens a text at (10, 10) with the Text tool, so the step coordinates fall on the 7 px
// by 14 px grid noted above.
struct SessionCase {
    const char* name;
    std::vector<Step> steps;
    std::string selected;  // at the end
    std::string text;      // after typing '|' at the end, which shows the caret
    std::string cut{};     // what Cut steps took
};

class SessionTypingCases : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionTypingCases, KeysPointerAndClipboard) {
    const SessionCase& c = GetParam();
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    // The click starts a text at (10, 10), the origin the step coordinates are measured from.
    editor.Click({10, 10});
    std::string cut;
    for (const Step& step : c.steps) {
        if (const auto* text = std::get_if<const char*>(&step)) {
            editor.session.Type(*text);
        } else if (const auto* chord = std::get_if<Chord>(&step)) {
            EXPECT_TRUE(editor.session.Key(chord->key, chord->modifiers));
        } else if (const auto* paste = std::get_if<Paste>(&step)) {
            editor.session.InsertText(paste->text);
        } else if (std::holds_alternative<Cut>(step)) {
            const std::string selected = editor.session.SelectedText();
            cut += selected;
            // With an empty selection, DeleteSelection must return false and nothing is added;
            // CutTakesTheSelectionOnly checks this with a second Cut.
            EXPECT_EQ(editor.session.DeleteSelection(), !selected.empty());
        } else if (const auto* click = std::get_if<Click>(&step)) {
            // Press then Release at one point: a click without movement.
            editor.session.Press({click->at, click->shift});
            editor.session.Release({click->at, click->shift});
        } else if (const auto* drag = std::get_if<DragFrom>(&step)) {
            editor.Drag({drag->from, drag->to});
        } else if (const auto* twice = std::get_if<DoubleClick>(&step)) {
            editor.Click(twice->at);
            editor.session.DoubleClick({twice->at});
            editor.session.Release({twice->at});
        }
        // No step may end typing, including clicks inside the text.
        ASSERT_TRUE(editor.session.EditingText());
    }
    EXPECT_EQ(editor.session.SelectedText(), c.selected);
    // Typing '|' replaces any selection, so the expected text shows where the caret or selection
    // ended.
    editor.session.Type("|");
    editor.session.Key(EditorKey::Escape);
    ASSERT_EQ(editor.session.Items().size(), 1U);
    EXPECT_EQ(editor.session.Items().front().text, c.text);
    EXPECT_EQ(cut, c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SessionTypingCases,
    ::testing::Values(
        SessionCase{"UpAndDownKeepTheirPlaceOverShortLines",
                    {"abcdef\nab\nabcd", Chord{K::Up}, Chord{K::Up}},
                    "",
                    "abcd|ef\nab\nabcd"},
        SessionCase{"DownAndUpAtTheEdgesGoToTheTextsEnds",
                    {"ab\ncd", Chord{K::Left}, Chord{K::Down}, "!", Chord{K::Up}, Chord{K::Up}},
                    "",
                    "|ab\ncd!"},
        SessionCase{"ShiftUpSelectsToTheLineAbove", {"abc\ndef", Shift(K::Up)}, "\ndef", "abc|"},
        SessionCase{"AClickPutsTheCaretAtTheNearestBoundary",
                    {"hello\nworld", Click{{26, 12}}},
                    "",
                    "he|llo\nworld"},
        SessionCase{
            "ADragSelectsOverLines", {"abc\ndef", DragFrom{{17, 12}, {24, 28}}}, "bc\nde", "a|f"},
        SessionCase{"AShiftClickExtendsTheSelection",
                    {"hello", Ctrl(K::Home), Click{{31, 12}, true}},
                    "hel",
                    "|lo"},
        SessionCase{"ADoubleClickSelectsAWord",
                    {"one two three", DoubleClick{{48, 15}}},
                    "two",
                    "one | three"},
        SessionCase{"PasteMakesLineEndsAndTabsPlain",
                    {"ab", Chord{K::Left}, Paste{"1\r\n2\t3\r4"}},
                    "",
                    "a1\n2 3\n4|b"},
        SessionCase{"PasteReplacesTheSelection",
                    {"good day", CtrlShift(K::Left),
                     Paste{"n\xc3\xa4"
                           "cht"}},
                    "",
                    "good n\xc3\xa4"
                    "cht|"},
        SessionCase{"CutTakesTheSelectionOnly",
                    {"gr\xc3\xbc\xc3\x9f", Shift(K::Left), Shift(K::Left), Cut{}, Cut{}},
                    "",
                    "gr|",
                    "\xc3\xbc\xc3\x9f"}),
    testing::CaseName{});

// With no text open, keys report unhandled so the window can use them, and typed text creates
// nothing.
TEST(TextTool, KeysOutsideTypingAreLeftToTheWindow) {
    Editor editor;
    for (const EditorKey key :
         {EditorKey::Left, EditorKey::Enter, EditorKey::Escape, EditorKey::Delete}) {
        EXPECT_FALSE(editor.session.Key(key));
    }
    editor.session.Type("ignored");
    EXPECT_TRUE(editor.session.Items().empty());
}

}  // namespace
}  // namespace quill
