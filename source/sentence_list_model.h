#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace glossaro {

// The model behind the virtual list view lv1: it holds only a row count and a column
// caption, and asks for a row's text when the view paints it.
class SentenceListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SentenceListModel(std::function<QString(int)> rowText, QObject* parent = nullptr);

    void setRowCount(int rows);
    void setCaption(const QString& caption);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::function<QString(int)> m_rowText;
    int m_rows = 0;
    QString m_caption;
};

} // namespace glossaro
