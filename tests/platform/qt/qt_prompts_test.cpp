// The Qt dialogs show every text as written: what a server answered or an uploader file
// said can neither style a dialog nor put a link in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "fixtures/gui_test.h"
#include "platform/qt/qt_placeholder_prompts.h"
#include "platform/qt/qt_prompts.h"

namespace quill {
namespace {

// The text carries a link to a local file and bold markup, so any dialog that interprets rich text
// would show a link or styling instead of these characters.
constexpr const char* kMarkup =
    R"(Send Error: <a href="file:///etc/passwd">https://x</a><b>bold</b>)";

class QtPromptsTest : public testing::GuiTest {
protected:
    // Runs `open`, which shows a modal dialog of type D; `look` sees the dialog and closes it.
    template <typename D>
    static void WhileOpen(const std::function<void()>& open, const std::function<void(D&)>& look) {
        // The poll timer is started before open() because open() blocks in the dialog's own event
        // loop, and the timer's ticks run inside that loop.
        bool seen = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Only a modal widget of type D counts; the timer keeps polling every 5 ms until one
            // appears.
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                poll.stop();
                seen = true;
                look(*dialog);
            }
        });
        poll.start();
        open();
        // If no dialog of type D was ever seen, open() returned without showing one.
        EXPECT_TRUE(seen);
    }

    // Every label containing the text must be plain text with no clickable or external links, and
    // at least one label must contain it.
    static void ExpectPlainLabels(const QWidget& dialog, const QString& shown) {
        bool found = false;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().contains(shown)) {
                found = true;
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                EXPECT_FALSE(label->textInteractionFlags() & Qt::LinksAccessibleByMouse);
                EXPECT_FALSE(label->openExternalLinks());
            }
        }
        EXPECT_TRUE(found) << "no label shows " << shown.toStdString();
    }
};

TEST_F(QtPromptsTest, MessageBoxesShowServerTextLiterally) {
    QtPrompts prompts("Quill Uploader");
    const QString raw = QString::fromUtf8(kMarkup);
    auto look = [&](QMessageBox& box) {
        EXPECT_EQ(box.text(), raw);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        ExpectPlainLabels(box, raw);
        // Closing with No makes AskYesNo's answer observable; it must come back false.
        box.done(QMessageBox::No);
    };
    WhileOpen<QMessageBox>([&] { prompts.ShowMessage(kMarkup); }, look);
    WhileOpen<QMessageBox>([&] { prompts.ShowError(kMarkup); }, look);
    // Starting at true proves the dialog's No is what set it to false.
    bool answer = true;
    WhileOpen<QMessageBox>([&] { answer = prompts.AskYesNo(kMarkup); }, look);
    EXPECT_FALSE(answer);
}

TEST_F(QtPromptsTest, InputDialogsShowTheirPromptLiterally) {
    QtPrompts prompts("Quill Uploader");
    QtPlaceholderPrompts placeholders;
    auto look = [](const QString& shown) {
        return [shown](QInputDialog& dialog) {
            ExpectPlainLabels(dialog, shown);
            // Rejecting the dialog is the cancel path, after which the placeholder prompts return
            // no value.
            dialog.reject();
        };
    };
    const QString raw = QString::fromUtf8(kMarkup);
    WhileOpen<QInputDialog>([&] { prompts.InputLine("Caption", kMarkup, "", 0); }, look(raw));
    // A non-empty start value shows that the cancelled prompt overwrote it with nullopt.
    std::optional<std::string> text = "not asked";
    WhileOpen<QInputDialog>([&] { text = placeholders.AskText(kMarkup, "x"); }, look(raw));
    EXPECT_FALSE(text);
    WhileOpen<QInputDialog>([&] { text = placeholders.AskChoice(kMarkup, {"a", "b"}); }, look(raw));
    EXPECT_FALSE(text);
}

}  // namespace
}  // namespace quill
