#pragma once

#include <QAbstractTableModel>

class TForm1;

namespace glossaro {

// The model behind the virtual list view lv1: it holds only a row count and a column
// caption, and asks the window for a row's text when the view paints it.
class SentenceListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SentenceListModel(const TForm1& form, QObject* parent = nullptr);

    void setRowCount(int rows);
    void setCaption(const QString& caption);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TForm1& m_form;
    int m_rows = 0;
    QString m_caption;
};

} // namespace glossaro
