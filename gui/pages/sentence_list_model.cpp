/*
 * Table model that stores only a row count and a caption; each cell's text comes from the
 * callbacks given at construction and is asked for every time the view reads it. Column 0 shows
 * the sentence text from rowText, and column 1 shows the translation from rowTranslation. An edit
 * in column 1 goes to editTranslation and is not stored here. After a translation changes,
 * refreshRow or refreshAll makes the view read column 1 again.
 */
#include "gui/pages/sentence_list_model.h"

using namespace Qt::StringLiterals;

namespace glossaro {

SentenceListModel::SentenceListModel(RowText rowText, RowText rowTranslation, EditRow editTranslation,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_rowText(std::move(rowText)), m_rowTranslation(std::move(rowTranslation)),
      m_editTranslation(std::move(editTranslation)) {}

void SentenceListModel::setRowCount(int rows) {
    // A reset rather than row inserts: the views drop their cached rows and their selection, then
    // ask for the new count.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void SentenceListModel::setCaption(const QString& caption) {
    m_caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

void SentenceListModel::refreshRow(int row) {
    if (row < 0 || row >= m_rows)
        return;
    // Only column 1 is signalled, because a row's sentence text does not change while the count
    // stays the same.
    Q_EMIT dataChanged(index(row, 1), index(row, 1));
}

void SentenceListModel::refreshAll() {
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, 1), index(m_rows - 1, 1));
}

int SentenceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int SentenceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant SentenceListModel::data(const QModelIndex& index, int role) const {
    // Rows at or beyond m_rows are refused, so an index left over from before setRowCount never
    // reaches the callbacks.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || index.row() >= m_rows)
        return {};
    return index.column() == 0 ? m_rowText(index.row()) : m_rowTranslation(index.row());
}

bool SentenceListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != 1 || index.row() >= m_rows)
        return false;
    // Returns true without emitting dataChanged here.
    m_editTranslation(index.row(), value.toString());
    return true;
}

Qt::ItemFlags SentenceListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SentenceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return section == 0 ? QVariant(m_caption) : QVariant(u"перевод"_s);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace glossaro
