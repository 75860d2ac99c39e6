/*
 * A one-column table model that stores only a row count and a header caption, fetching each row's
 * text from the rowText callback when a view asks for it.
 */
#include "source/sentence_list_model.h"

namespace glossaro {

SentenceListModel::SentenceListModel(std::function<QString(int)> rowText, QObject* parent)
    : QAbstractTableModel(parent), m_rowText(std::move(rowText)) {}

void SentenceListModel::setRowCount(int rows) {
    // A reset tells views that every row may have changed, so they drop their selections and fetch
    // the texts again.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void SentenceListModel::setCaption(const QString& caption) {
    m_caption = caption;
    // Only column 0 has a caption, so only that header section is refreshed.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

int SentenceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int SentenceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant SentenceListModel::data(const QModelIndex& index, int role) const {
    // Rows beyond m_rows give no data, so rowText is never called past the count set last.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    return m_rowText(index.row());
}

QVariant SentenceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
        return m_caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace glossaro
