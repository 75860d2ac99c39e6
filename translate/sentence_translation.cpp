/*
 * Translates the window's sentence word by word into the tree and Edit2. The button handler
 * disables the button and runs TranslateSentence. TranslateSentence cuts Edit1's text into tokens
 * and adds one top-level node per token. It then translates the nodes in order, each adding its
 * variants as children and appending its output to Edit2. FormHost passes the word translator's
 * online, ending-rule and log calls back to the form. UpdatesPaused holds off redrawing of the
 * tree and the log until its scope ends, however it ends.
 */
#include "app/jobs.h"
#include "app/tform1.h"
#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "translate/stem_search.h"
#include "translate/word_cut.h"
#include "translate/word_translation.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>

namespace {

// Word translation reaches the window's online step, rules and log through this.
class FormHost final : public glossaro::WordTranslationHost {
public:
    explicit FormHost(TForm1& form) : m_form(form) {}
    std::string translateOnline(const std::string& key) override { return m_form.TranslateOnline(key); }
    std::string applyEndingRule(const std::string& ending) override { return m_form.ApplyEndingRule(ending); }
    void addLog(const std::string& text, bool isError) override {
        m_form.AddLog(QString::fromStdString(text), isError);
    }

private:
    TForm1& m_form;
};

// The tree and the log are drawn once, when the whole sentence is in; also after a failure.
class UpdatesPaused {
public:
    // Both widgets must be non-null; the destructor turns updates back on unconditionally.
    UpdatesPaused(QWidget* a, QWidget* b) : m_a(a), m_b(b) {
        m_a->setUpdatesEnabled(false);
        m_b->setUpdatesEnabled(false);
    }
    ~UpdatesPaused() {
        m_a->setUpdatesEnabled(true);
        m_b->setUpdatesEnabled(true);
    }
    UpdatesPaused(const UpdatesPaused&) = delete;
    UpdatesPaused& operator=(const UpdatesPaused&) = delete;

private:
    QWidget* m_a;
    QWidget* m_b;
};

} // namespace

void TForm1::Button2Click() {
    // The button comes back in TranslateSentence only when cb1 is unchecked; with cb1 checked the
    // button is left for the tread path.
    Button2->setEnabled(false);
    TranslateSentence();
}

void TForm1::TranslateSentence() {
    QThread::msleep(10);
    {
        UpdatesPaused paused(tv1, RichMemo1);
        tv1->clear();
        const std::string sentence = Edit1->text().toStdString();
        // Cleared because each TranslateWord appends its output to Edit2.
        Edit2->clear();
        // Letter files added or removed since the last sentence count from this one on.
        LetterDicts->noticeChanges();
        QList<QTreeWidgetItem*> nodes;
        for (const std::string& token : glossaro::cutTokens(sentence))
            nodes.append(new QTreeWidgetItem(QStringList{QString::fromStdString(token)}));
        tv1->addTopLevelItems(nodes);
        for (QTreeWidgetItem* node : std::as_const(nodes))
            TranslateWord(node);
        tv1->expandAll();
    }
    // This runs after the paused scope has closed, so the tree and log are redrawn before a tread
    // is created.
    if (cb1->isChecked()) {
        TranslatedLines.push_back(Edit2->text().toStdString());
        tread::Create(*this);
    } else {
        Button2->setEnabled(true);
    }
}

void TForm1::TranslateWord(QTreeWidgetItem* node) {
    FormHost host(*this);
    // The form's InputToken, WordToTranslate and DictSection go in with the context; host is local
    // and lives only for this call.
    const glossaro::WordContext context{
        *LetterDicts, Endings, SentenceIndex, {InputToken, WordToTranslate, DictSection}, host};
    const glossaro::WordTranslation result = glossaro::translateWord(node->text(0).toStdString(), context);
    for (const std::string& variant : result.variants)
        new QTreeWidgetItem(node, QStringList{QString::fromStdString(variant)});
    // A word with empty output leaves Edit2 unchanged.
    if (!result.output.empty())
        Edit2->setText(Edit2->text() + QString::fromStdString(result.output));
}

std::string TForm1::ApplyEndingRule(const std::string& ending) {
    // With no words ini loaded, the rule text is only the ending followed by a blank.
    return glossaro::endingRuleText(WordsIni.get(), ending);
}
