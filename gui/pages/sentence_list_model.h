#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace glossaro {

// The model behind the virtual list view lv1: it holds only a row count and a column
// caption, and asks for a row's text when the view paints it. The second column shows each
// sentence's kept translation (empty while it has none) and can be edited: an edit is handed
// to the page, which keeps it.
class SentenceListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using RowText = std::function<QString(int)>;
    using EditRow = std::function<void(int, const QString&)>;
    SentenceListModel(RowText rowText, RowText rowTranslation, EditRow editTranslation,
                      QObject* parent = nullptr);

    void setRowCount(int rows);
    void setCaption(const QString& caption);
    // A row's translation changed, or all of them.
    void refreshRow(int row);
    void refreshAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    RowText m_rowText;
    RowText m_rowTranslation;
    EditRow m_editTranslation;
    int m_rows = 0;
    QString m_caption;
};

} // namespace glossaro
