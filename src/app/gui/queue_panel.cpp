/*
 * Mirrors a PendingQueue in the FilesList tree. The panel registers itself as the queue's observer
 * and turns each notification into a row change. Rows are kept in queue order, so SizeSet can
 * address a row by index and FirstTaken removes row 0. The added and taken callbacks run after the
 * tree has changed. The context menu's "Clear list" calls the queue rather than emptying the tree,
 * which is emptied in Cleared. FileDropFilter, installed as an event filter, accepts drags that
 * carry URLs and reports the local-file paths of a drop.
 */
#include "app/gui/queue_panel.h"

#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

namespace quill {

QueuePanel::QueuePanel(QWidget& form, PendingQueue& queue, std::function<void()> added,
                       std::function<void()> taken, std::function<void(const std::string&)> edit)
    : QObject(&form),
      queue_(queue),
      list_(new QTreeWidget(&form)),
      menu_(new QMenu(list_)),
      added_(std::move(added)),
      taken_(std::move(taken)) {
    auto* label = new QLabel(QStringLiteral("Files pending upload"), &form);
    label->setObjectName(QStringLiteral("Label5"));
    label->move(500, 3);
    label->adjustSize();
    auto* line = new QFrame(&form);
    line->setObjectName(QStringLiteral("Bevel2"));
    // The line ends where designed and starts after the caption, however wide its font runs.
    const int lineStart = std::max(602, label->geometry().right() + 6);
    line->setGeometry(lineStart, 9, 902 - lineStart, 3);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    list_->setObjectName(QStringLiteral("FilesList"));
    list_->setGeometry(500, 24, 486, 425);
    list_->setToolTip(QStringLiteral("Right-click for menu"));
    list_->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Size")});
    list_->setColumnWidth(0, 370);
    list_->setColumnWidth(1, 90);
    list_->header()->setStretchLastSection(false);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setStyleSheet(QStringLiteral("QTreeWidget::item { border: 1px solid #d0d0d0; }"));

    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* editEntry = menu_->addAction(QStringLiteral("Edit"));
    editEntry->setObjectName(QStringLiteral("EditPending"));
    // Does nothing when the right-click landed on blank space or when no edit callback was given.
    connect(editEntry, &QAction::triggered, this, [this, edit = std::move(edit)] {
        if (!editPath_.empty() && edit) {
            edit(editPath_);
        }
    });
    QAction* clear = menu_->addAction(QStringLiteral("Clear list"));
    clear->setObjectName(QStringLiteral("Clearlist1"));
    connect(clear, &QAction::triggered, this, [this] { queue_.Clear(); });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, menu_,
            [this, editEntry](const QPoint& at) {
                // The path is read from column 0 when the menu opens, so "Edit" acts on the row
                // that was right-clicked even if the selection differs. A click on blank space
                // disables the entry.
                const QTreeWidgetItem* item = list_->itemAt(at);
                editPath_ = item != nullptr ? item->text(0).toStdString() : std::string();
                editEntry->setEnabled(!editPath_.empty());
                menu_->popup(list_->viewport()->mapToGlobal(at));
            });

    // Registered last, so the first notification already finds the list and menu built.
    queue_.SetObserver(this);
}

QueuePanel::~QueuePanel() {
    // Unregistering keeps the queue from notifying a panel that has been deleted.
    queue_.SetObserver(nullptr);
}

void QueuePanel::EntryAdded(const PendingEntry& entry) {
    new QTreeWidgetItem(
        list_, {QString::fromStdString(entry.path), QString::fromStdString(entry.sizeText)});
    if (added_) {
        added_();
    }
}

void QueuePanel::SizeSet(size_t index, const std::string& sizeText) {
    // An index with no matching row makes topLevelItem return null, and the size is then dropped.
    if (QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(index))) {
        item->setText(1, QString::fromStdString(sizeText));
    }
}

void QueuePanel::FirstTaken() {
    // takeTopLevelItem hands over the row, which must be deleted here. On an empty list it returns
    // null, and deleting null does nothing.
    delete list_->takeTopLevelItem(0);
    if (taken_) {
        taken_();
    }
}

void QueuePanel::Cleared() {
    list_->clear();
}

FileDropFilter::FileDropFilter(QObject* parent,
                               std::function<void(const std::vector<std::string>&)> dropped)
    : QObject(parent), dropped_(std::move(dropped)) {}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drags without URLs fall through to the base filter and are not accepted.
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> paths;
            // Non-local URLs are skipped, so a drop of web links alone reports an empty list. The
            // drop is accepted anyway, and dropped_ is called without a check, so it must hold a
            // target.
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (url.isLocalFile()) {
                    paths.push_back(url.toLocalFile().toStdString());
                }
            }
            drop->acceptProposedAction();
            dropped_(paths);
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quill
