#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "queue/pending_queue.h"

class QMenu;
class QTreeWidget;
class QWidget;

namespace quill {

// The pending list FilesList (with Label5, Bevel2 and its menu PopupMenu1: "Edit" on the
// entry under the pointer, Clearlist1): it follows the queue entry by entry and reports each
// addition and each entry the pump takes, for the window-width rules.
class QueuePanel : public QObject, public PendingQueueObserver {
    Q_OBJECT

public:
    // `edit` opens a pending file in the editor.
    QueuePanel(QWidget& form, PendingQueue& queue, std::function<void()> added,
               std::function<void()> taken, std::function<void(const std::string&)> edit);
    ~QueuePanel() override;

    QTreeWidget* list() const { return list_; }

    void EntryAdded(const PendingEntry& entry) override;
    void SizeSet(size_t index, const std::string& sizeText) override;
    void FirstTaken() override;
    void Cleared() override;

private:
    PendingQueue& queue_;
    QTreeWidget* list_;
    QMenu* menu_;
    std::function<void()> added_;
    std::function<void()> taken_;
    std::string editPath_;  // the entry the menu was opened on; empty: none
};

// Accepts dropped local files on the widgets it is installed on and hands their paths over
// in the order the drop reports them.
class FileDropFilter : public QObject {
    Q_OBJECT

public:
    FileDropFilter(QObject* parent, std::function<void(const std::vector<std::string>&)> dropped);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::vector<std::string>&)> dropped_;
};

}  // namespace quill
