/*
 * Adapts the upload log to Qt's table model. Reads go straight to the log's rows and column
 * captions. The log calls back through the listener interface after each change, and the model
 * passes it on to attached views. The constructor registers the model as the log's listener and
 * the destructor clears that, so the log never calls a destroyed model.
 */
#include "log/gui/upload_log_model.h"

namespace quill {

UploadLogModel::UploadLogModel(UploadLog& log, QObject* parent)
    : QAbstractTableModel(parent), log_(log) {
    log_.SetListener(this);
}

UploadLogModel::~UploadLogModel() {
    log_.SetListener(nullptr);
}

int UploadLogModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows, and any valid parent gets zero.
    return parent.isValid() ? 0 : static_cast<int>(log_.RowCount());
}

int UploadLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(log_.List().columns.size());
}

QVariant UploadLogModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    const auto& row = log_.RowAt(static_cast<size_t>(index.row()));
    const auto column = static_cast<size_t>(index.column());
    // A row shorter than the column list shows empty cells rather than reading past its end.
    return column < row.size() ? QString::fromStdString(row[column]) : QString();
}

QVariant UploadLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto& columns = log_.List().columns;
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        static_cast<size_t>(section) >= columns.size()) {
        return {};
    }
    return QString::fromStdString(columns[static_cast<size_t>(section)]);
}

void UploadLogModel::RowsReset() {
    beginResetModel();
    endResetModel();
}

// The log has already changed when it tells; a view asks for nothing between the two calls.
void UploadLogModel::RowAppended(size_t row) {
    // First and last are both `row`, so appending the fourth row announces rows 3 to 3 only.
    beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
    endInsertRows();
}

void UploadLogModel::RowRemoved(size_t row) {
    beginRemoveRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
    endRemoveRows();
}

void UploadLogModel::RowChanged(size_t row) {
    const int r = static_cast<int>(row);
    // One signal covers the whole row, from column 0 to the last caption's column.
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

}  // namespace quill
