#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QTableView;

namespace quill {

class LogCommands;
class Prompts;
class ImageButton;
class UploadLog;
class UploadLogModel;

// The upload log's list `ListView1` (Date, Filename, Comment, URL) with its context menu
// `PopupMenu2`, double-click (open the link) and Delete key (delete the row). The panel is
// the list's area of the main window; the show/hide button sits elsewhere on the window and
// is made by MakeShowHideButton.
class LogPanel : public QWidget {
    Q_OBJECT

public:
    // Designed places in the main window's client area.
    static constexpr QRect kDesignedGeometry{0, 458, 994, 176};
    static constexpr QPoint kShowHideButtonPos{5, 438};

    // `prompts` shows the text of an error a command raises (a log file that cannot be
    // written). In an extra instance the list is disabled.
    LogPanel(UploadLog& log, LogCommands& commands, Prompts& prompts, QWidget* parent = nullptr);

    QTableView* logList() const { return listView_; }
    QMenu* ContextMenu() const { return popupMenu_; }
    // "Open removal page": enabled, each time the menu opens, only for a selected row whose
    // upload left a removal page.
    QAction* OpenRemovalPage1() const { return openRemovalPage_; }
    // Adds "Edit" (EditLogged) before "Edit Comment": opens the selected row's picture in the
    // editor; enabled, each time the menu opens, only while that file is still on disk.
    void AddEditEntry(std::function<void(const std::string&)> edit);
    // The selected row, if any.
    std::optional<size_t> SelectedRow() const;
    // Selects `row` (for tests and for the window's start-up).
    void SelectRow(size_t row);

    // `MNImgButton1`: 15 x 15 at its designed place, hand cursor, hint "Show/Hide Logs",
    // normal, hover and pressed pictures; disabled (showing nothing) in an extra instance.
    static ImageButton* MakeShowHideButton(QWidget* parent, bool extraInstance);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    QAction* AddEntry(const char* objectName, const char* caption, void (LogPanel::*slot)());

    void OpenUrl();
    void CopyUrl();
    void OpenRemovalPage();
    void EditComment();
    void DeleteSelected();
    void DeleteAll();
    void CopyAllUrls();
    void OpenAllUrls();
    void BuildHtml();

    UploadLog& log_;
    LogCommands& commands_;
    Prompts& prompts_;
    UploadLogModel* model_;
    QTableView* listView_;
    QMenu* popupMenu_;
    QAction* openRemovalPage_ = nullptr;
    QAction* editComment_ = nullptr;
};

}  // namespace quill
