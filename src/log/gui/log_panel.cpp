/*
 * Builds the upload log's table over UploadLogModel and its context menu. Each menu entry, a
 * double click and the Delete key end in one LogCommands call on the single selected row, run
 * through Guarded with the prompts. The menu refreshes which entries are enabled each time it
 * opens. AddEditEntry lets a caller add an Edit entry for the selected row's picture file, and
 * MakeShowHideButton builds the show/hide picture button with drawn pictures. An extra instance
 * gets the panel and that button disabled.
 */
#include "log/gui/log_panel.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

#include "log/gui/image_button.h"
#include "log/gui/upload_log_model.h"
#include "log/log_commands.h"
#include "log/upload_log.h"
#include "platform/guarded.h"
#include "platform/prompts.h"

namespace quill {

namespace {

// Pixel widths of the four table columns, in column order.
constexpr int kColumnWidths[] = {125, 300, 350, 190};
constexpr int kButtonSize = 15;

// The show/hide button's picture: a rounded square with a small up/down chevron pair.
QPixmap ShowHidePicture(QColor fill, QColor frame, QColor glyph) {
    QPixmap pixmap(kButtonSize, kButtonSize);
    // Filled transparent first, so the corners outside the rounded square stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(frame);
    p.setBrush(fill);
    // Half-pixel offsets put the one-pixel frame on pixel centres, so antialiasing keeps it sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, kButtonSize - 1, kButtonSize - 1), 3, 3);
    QPainterPath chevrons;
    // An upward chevron above the middle and a downward one below it, both 7 pixels wide.
    chevrons.moveTo(4, 6.5);
    chevrons.lineTo(7.5, 3.5);
    chevrons.lineTo(11, 6.5);
    chevrons.moveTo(4, 8.5);
    chevrons.lineTo(7.5, 11.5);
    chevrons.lineTo(11, 8.5);
    p.setPen(QPen(glyph, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevrons);
    return pixmap;
}

}  // namespace

LogPanel::LogPanel(UploadLog& log, LogCommands& commands, Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      log_(log),
      commands_(commands),
      prompts_(prompts),
      model_(new UploadLogModel(log, this)),
      listView_(new QTableView(this)),
      popupMenu_(new QMenu(this)) {
    setObjectName(QStringLiteral("LogPanel"));
    resize(kDesignedGeometry.size());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listView_);

    listView_->setObjectName(QStringLiteral("ListView1"));
    listView_->setModel(model_);
    listView_->setToolTip(QStringLiteral("Right-click for menu"));
    listView_->setShowGrid(true);
    // Whole rows are selected one at a time and never edited in place.
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setWordWrap(false);
    listView_->setCornerButtonEnabled(false);
    listView_->verticalHeader()->hide();
    listView_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    listView_->horizontalHeader()->setHighlightSections(false);
    listView_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < 4; ++c) {
        listView_->setColumnWidth(c, kColumnWidths[c]);
    }
    listView_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter takes the Delete key before the table sees it.
    listView_->installEventFilter(this);
    // The requested position is in viewport coordinates, hence the mapping from the viewport.
    connect(listView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        popupMenu_->popup(listView_->viewport()->mapToGlobal(pos));
    });
    // A double click runs the same handler as the bold default entry.
    connect(listView_, &QAbstractItemView::doubleClicked, this, [this] { OpenUrl(); });
    BuildMenu();
    // For an extra instance, the panel and all its children take no input.
    setEnabled(!log_.ExtraInstance());
}

QAction* LogPanel::AddEntry(const char* objectName, const char* caption, void (LogPanel::*slot)()) {
    QAction* action = popupMenu_->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(objectName));
    // The member slot is connected directly, so each entry calls its LogPanel handler.
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void LogPanel::BuildMenu() {
    popupMenu_->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* open = AddEntry("OpenURLinbrowser1", "Open URL in browser", &LogPanel::OpenUrl);
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    // The default entry is drawn bold, matching what a double click does.
    popupMenu_->setDefaultAction(open);
    AddEntry("CopyURLtoclipboard1", "Copy URL to clipboard", &LogPanel::CopyUrl);
    openRemovalPage_ =
        AddEntry("OpenRemovalPage1", "Open removal page", &LogPanel::OpenRemovalPage);
    // Rechecked on every opening, since the selection may have changed.
    connect(popupMenu_, &QMenu::aboutToShow, this,
            [this] { openRemovalPage_->setEnabled(commands_.HasRemovalPage(SelectedRow())); });
    editComment_ = AddEntry("EditComment1", "Edit Comment", &LogPanel::EditComment);
    AddEntry("Deleteselected1", "Delete selected", &LogPanel::DeleteSelected);
    AddEntry("DeleteAll1", "Delete All", &LogPanel::DeleteAll);
    popupMenu_->addSeparator()->setObjectName(QStringLiteral("N3"));
    AddEntry("CopyallURLstoclipboard1", "Copy all URLs to clipboard", &LogPanel::CopyAllUrls);
    AddEntry("OpenallURLsinbrowser1", "Open all URLs in browser", &LogPanel::OpenAllUrls);
    AddEntry("BuildhtmlwithURLlinks1", "Build html with URL links", &LogPanel::BuildHtml);
}

void LogPanel::AddEditEntry(std::function<void(const std::string&)> edit) {
    auto* entry = new QAction(QStringLiteral("Edit"), popupMenu_);
    entry->setObjectName(QStringLiteral("EditLogged"));
    // Placed before Edit Comment, so BuildMenu must have run first.
    popupMenu_->insertAction(editComment_, entry);
    // The picture the selected row names, when it is still there.
    auto picture = [this]() -> std::string {
        const std::optional<size_t> row = SelectedRow();
        // A stale selection or a row with too few fields yields no picture.
        if (!row || *row >= log_.RowCount() || log_.RowAt(*row).size() <= UploadLog::kFilename) {
            return {};
        }
        const std::string& path = log_.RowAt(*row)[UploadLog::kFilename];
        std::error_code ec;
        // The error_code overload reports a failure as false instead of throwing.
        return std::filesystem::is_regular_file(path, ec) ? path : std::string();
    };
    connect(popupMenu_, &QMenu::aboutToShow, entry,
            [entry, picture] { entry->setEnabled(!picture().empty()); });
    // The command is moved into the handler, which outlives this call.
    connect(entry, &QAction::triggered, this, [this, picture, edit = std::move(edit)] {
        Guarded(prompts_, [&] {
            // Checked again on triggering, since the file may be gone after the menu opened.
            if (const std::string path = picture(); !path.empty()) {
                edit(path);
            }
        });
    });
}

std::optional<size_t> LogPanel::SelectedRow() const {
    // Single selection mode leaves at most one selected row; none gives nullopt.
    const QModelIndexList rows = listView_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return static_cast<size_t>(rows.first().row());
}

void LogPanel::SelectRow(size_t row) {
    listView_->selectRow(static_cast<int>(row));
}

bool LogPanel::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes Delete so the table does nothing more with it; other events go on as
    // usual.
    if (watched == listView_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LogPanel::OpenUrl() {
    // Each handler passes the current selection, possibly empty, to its command.
    Guarded(prompts_, [this] { commands_.OpenURLinbrowser(SelectedRow()); });
}
void LogPanel::CopyUrl() {
    Guarded(prompts_, [this] { commands_.CopyURLtoclipboard(SelectedRow()); });
}
void LogPanel::OpenRemovalPage() {
    Guarded(prompts_, [this] { commands_.OpenRemovalPage(SelectedRow()); });
}
void LogPanel::EditComment() {
    Guarded(prompts_, [this] { commands_.EditComment(SelectedRow()); });
}
void LogPanel::DeleteSelected() {
    Guarded(prompts_, [this] { commands_.Deleteselected(SelectedRow()); });
}
void LogPanel::DeleteAll() {
    Guarded(prompts_, [this] { commands_.DeleteAll(); });
}
void LogPanel::CopyAllUrls() {
    Guarded(prompts_, [this] { commands_.CopyallURLstoclipboard(); });
}
void LogPanel::OpenAllUrls() {
    Guarded(prompts_, [this] { commands_.OpenallURLsinbrowser(); });
}
void LogPanel::BuildHtml() {
    Guarded(prompts_, [this] { commands_.BuildhtmlwithURLlinks(); });
}

// The button belongs to the caller's parent, not to the panel; its three pictures differ only in
// colour.
ImageButton* LogPanel::MakeShowHideButton(QWidget* parent, bool extraInstance) {
    auto* button = new ImageButton(parent);
    button->setObjectName(QStringLiteral("MNImgButton1"));
    button->setGeometry(QRect(kShowHideButtonPos, QSize(kButtonSize, kButtonSize)));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Show/Hide Logs"));
    button->SetPictureNormal(ShowHidePicture(QColor(0xE8, 0xE8, 0xE8), QColor(0x8A, 0x8A, 0x8A),
                                             QColor(0x40, 0x40, 0x40)));
    button->SetPictureHover(ShowHidePicture(QColor(0xDC, 0xEC, 0xFC), QColor(0x3C, 0x7F, 0xB1),
                                            QColor(0x1C, 0x5A, 0x8C)));
    button->SetPictureDown(ShowHidePicture(QColor(0xC4, 0xDB, 0xF2), QColor(0x2C, 0x62, 0x8B),
                                           QColor(0x10, 0x3C, 0x60)));
    // No disabled picture: the disabled button of an extra instance shows nothing.
    button->setEnabled(!extraInstance);
    return button;
}

}  // namespace quill
