#include "app/dialogs.h"
#include "app/jobs.h"
#include "app/tform1.h"
#include "platform/ini_store.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr std::string_view WordsSection = "words";
constexpr std::string_view MyDictSection = "my_dict";
constexpr qint64 PaintIntervalMs = 100;

// Tells the current filling of the list from the ones it replaced. Every start counts up
// `started`; the first piece of every job takes the next `claimed` number, and a job works
// only while its number equals `started`. A job overtaken by a refill thus stops before it
// can take a key of the new filling, and one whose first piece runs late finds itself
// outdated before it touches anything.
class NewWordsFill final : public QObject {
    Q_OBJECT

public:
    static NewWordsFill& of(TForm1& form) {
        auto* fill = form.findChild<NewWordsFill*>(QString(), Qt::FindDirectChildrenOnly);
        return fill ? *fill : *new NewWordsFill(&form);
    }

    quint64 started = 0;
    quint64 claimed = 0;

private:
    using QObject::QObject;
};

// NewWordList keeps the keys still to be listed last first, so that each piece takes its key
// from the back in constant time however long the list is.
bool loadKeys(TForm1& form, std::string_view section) {
    form.NewWordList = form.NewWordsIni->readSection(section);
    std::reverse(form.NewWordList.begin(), form.NewWordList.end());
    return !form.NewWordList.empty();
}

void startFill(TForm1& form) {
    ++NewWordsFill::of(form).started;
    tdict::Create(form);
}

} // namespace

void TForm1::TabSheet2Show() {
    MyDictListed = false;
    loadKeys(*this, WordsSection);
    startFill(*this);
}

void TForm1::Button9Click() {
    if (!loadKeys(*this, MyDictSection)) {
        dialogs().showMessage(this, u"no data!"_s);
        return;
    }
    MyDictListed = true;
    startFill(*this);
}

void TForm1::Button10Click() {
    ListView1->setRowCount(0);
    NewWordsIni->eraseSection(MyDictListed ? MyDictSection : WordsSection);
}

void TForm1::ListView1MouseUp() {
    Edit3->clear();
    Edit4->clear();
    const QList<QTableWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.constFirst()->row();
    const auto textAt = [this, row](int column) {
        const QTableWidgetItem* item = ListView1->item(row, column);
        return item ? item->text() : QString();
    };
    Edit3->setText(textAt(0));
    Edit4->setText(textAt(1));
}

void tdict::Execute() {
    quint64 generation = 0;
    bool more = false;
    QElapsedTimer sincePainted;
    RunOnWindowThread([&] {
        TForm1& f = form();
        NewWordsFill& fill = NewWordsFill::of(f);
        generation = ++fill.claimed;
        more = generation == fill.started;
        if (!more)
            return;
        f.Label5->setText(u"Loading.."_s);
        f.pc1->setEnabled(false);
        f.ListView1->setRowCount(0);
        // Painting the list after each of tens of thousands of rows would make the filling
        // many times slower; it is painted a few times a second instead.
        f.ListView1->setUpdatesEnabled(false);
        sincePainted.start();
    });
    // One key per hand-over, so the window handles its other events between two rows.
    while (more) {
        RunOnWindowThread([&] {
            TForm1& f = form();
            if (NewWordsFill::of(f).started != generation) {
                more = false;
                return;
            }
            QTableWidget& list = *f.ListView1;
            if (f.NewWordList.empty()) {
                list.setUpdatesEnabled(true);
                f.pc1->setEnabled(true);
                f.Label5->setText(QString());
                more = false;
                return;
            }
            const std::string key = std::move(f.NewWordList.back());
            f.NewWordList.pop_back();
            const std::string value =
                f.NewWordsIni->readString(f.MyDictListed ? MyDictSection : WordsSection, key, {});
            const int row = list.rowCount();
            list.insertRow(row);
            list.setItem(row, 0, new QTableWidgetItem(QString::fromStdString(key)));
            list.setItem(row, 1, new QTableWidgetItem(QString::fromStdString(value)));
            if (sincePainted.elapsed() >= PaintIntervalMs) {
                list.setUpdatesEnabled(true);
                list.repaint();
                list.setUpdatesEnabled(false);
                sincePainted.restart();
            }
        });
    }
}

#include "new_words.moc"
