#pragma once

// The controls of the translation page, under their designer names, and their layout: the
// sentence list, the fields and buttons of the sentence loop in a grid, and the panel with the
// word tree and the event log. Who does what when a control is used is the page's.

class QAbstractItemModel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QTextEdit;
class QTreeWidget;
class QWidget;

namespace glossaro {

struct TranslationControls {
    QTableView* lv1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* cb1 = nullptr;
    QPushButton* Button4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* MachineTranslationEdit =
        nullptr; // "Машинный перевод": the service's translation of the sentence
    QPushButton* TakeMachineTranslationButton =
        nullptr; // "Взять машинный перевод": MachineTranslationEdit into Edit2
    QPushButton* Button5 = nullptr;
    QPushButton* Button19 = nullptr;
    QFrame* Panel1 = nullptr;
    QWidget* DividerBevel1 = nullptr;
    QPushButton* Button3 = nullptr;
    QTreeWidget* tv1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTextEdit* RichMemo1 = nullptr; // the event log

    // Makes the controls on `page` (lv1 showing `sentences`), lays them out, sets the tab order
    // and the buttons' keys.
    void setupUi(QWidget* page, QAbstractItemModel* sentences);
};

} // namespace glossaro
