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

// A step: typed text or a key.
using Input = std::variant<const char*, EditorKey>;

struct TypingCase {
    const char* name;
    std::vector<Input> inputs;
    std::string text;
    size_t caret;
};

class TypingCases : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingCases, EditAtTheCaret) {
    const TypingCase& c = GetParam();
    TextEditing editing;
    for (const Input& input : c.inputs) {
        if (const auto* text = std::get_if<const char*>(&input)) {
            editing.Insert(*text);
        } else {
            EXPECT_TRUE(editing.Key(std::get<EditorKey>(input)));
        }
    }
    EXPECT_EQ(editing.Text(), c.text);
    EXPECT_EQ(editing.Caret(), c.caret);
}

using K = EditorKey;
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
                   3}),
    testing::CaseName{});

TEST(TextEditing, CaretLineAndTheTextBeforeIt) {
    TextEditing editing("ab\ncde");
    editing.Key(EditorKey::Left);
    EXPECT_EQ(editing.CaretLine(), 1U);
    EXPECT_EQ(editing.LineBeforeCaret(), "cd");
    EXPECT_FALSE(editing.Key(EditorKey::Escape));
}

Annotation TextItem(Point at, const std::string& text) {
    Annotation item = testing::Item(Annotation::Shape::Text, {at});
    item.text = text;
    item.fontSize = 14;
    return item;
}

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
    editor.Click({12, 15});  // inside the text: typing goes on
    editor.session.Type("b");
    editor.Click({300, 300});
    editor.session.Type("c");
    editor.session.SetTool(ToolKind::Select);
    EXPECT_EQ(editor.session.Items(),
              (std::vector{TextItem({10, 10}, "ab"), TextItem({300, 300}, "c")}));
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_EQ(editor.session.Items(), std::vector{TextItem({10, 10}, "ab")});
}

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
