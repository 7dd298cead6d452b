/*
 * Declares the table model that mirrors an UploadLog for a view. As that log's listener, it turns
 * each reported change into Qt's reset, insert, remove or data-changed notification.
 */
#pragma once

#include <QAbstractTableModel>

#include "log/upload_log.h"

namespace quill {

// Shows the upload log's rows in a view and follows every change of them.
class UploadLogModel : public QAbstractTableModel, public UploadLogListener {
    Q_OBJECT

public:
    explicit UploadLogModel(UploadLog& log, QObject* parent = nullptr);
    ~UploadLogModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void RowsReset() override;
    void RowAppended(size_t row) override;
    void RowRemoved(size_t row) override;
    void RowChanged(size_t row) override;

private:
    // A reference, so the log must outlive the model; the destructor still calls it.
    UploadLog& log_;
};

}  // namespace quill
