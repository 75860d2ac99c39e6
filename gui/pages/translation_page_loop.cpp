// The translation page, continued: the sentence loop, the choice of a sentence or a variant, and the
// translation of a sentence.
#include "gui/pages/translation_page.h"

#include "gui/pages/sentence_list_model.h"
#include "gui/pages/translation_jobs.h"
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "platform/desktop.h"
#include "platform/save_file.h"
#include "platform/version.h"
#include "text/source_text.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"
#include "translate/word_translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <iterator>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

// The tooltip of a name's word node and of its Cyrillic form.
const QString NameNodeTip = QStringLiteral("Имя, записанное по-русски");

} // namespace

void TranslationPage::Button1Click() {
    // During a split the old sentences are on their way out; a queued step is a chain already.
    if (Sentences.empty() || m_loading || m_loop.queued())
        return;
    // The sentence that STOP left loaded but untranslated comes first.
    SentenceIndex = m_loop.startIndex(SentenceIndex, cb1->isChecked());
    loopControlsOff();
    Edit2->clear();
    startStep();
}

void TranslationPage::loopControlsOff() {
    Panel1->setEnabled(false);
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button19->setEnabled(false);
    m_window.setMainMenuEnabled(false);
}

void TranslationPage::startStep() {
    if (!m_loop.queueStep(cb1->isChecked()))
        return;
    tread::Create(m_window.jobs(), *this);
}

void TranslationPage::continueRun() {
    if (!m_loop.queueBurst())
        return;
    // The next burst is a zero timer, not a posted call: it comes after the input and painting
    // that wait, and beside the window's other timers, which a stream of posted calls would
    // starve. No thread per burst: a hand-over costs more than a burst on a busy machine.
    if (!m_runTimer) {
        m_runTimer = new QTimer(this);
        m_runTimer->setSingleShot(true);
        m_runTimer->setInterval(0);
        connect(m_runTimer, &QTimer::timeout, this, [this] {
            if (m_window.jobs().closed() || !m_loop.takeBurst())
                return;
            m_window.guarded([this] { readStep(); });
        });
    }
    m_runTimer->start();
}

void TranslationPage::readStep() {
    m_loop.stepRuns();
    if (SentenceIndex >= static_cast<int>(Sentences.size())) {
        endOfText();
        return;
    }
    // An automatic run translates a burst of sentences between two looks at the event queue:
    // as fast as the engine goes, while STOP, Esc and painting wait a few milliseconds at most.
    QElapsedTimer burst;
    burst.start();
    const bool batch = m_memory && m_text && cb1->isChecked();
    if (batch)
        remember([&] { m_memory->beginBatch(); });
    if (cb1->isChecked())
        m_window.holdLog(true); // the burst's log lines reach the log with its next showing
    for (;;) {
        m_current = SentenceIndex;
        ++SentenceIndex;
        if (!cb1->isChecked()) {
            Edit1->setText(sentenceText(static_cast<std::size_t>(m_current)));
            showCurrentRow();
            if (m_text)
                remember([&] { m_memory->setPosition(m_text->id, SentenceIndex); });
            m_loop.loadedWithoutTranslation();
            Button4Click();
            ProgressBar1->setValue(SentenceIndex);
            break;
        }
        m_inBurst = true;
        m_continueBurst = false;
        translateText(sentenceFieldText(Sentences[static_cast<std::size_t>(m_current)]));
        m_inBurst = false;
        if (!m_continueBurst) // the sentence waits for the service
            break;
        if (burst.hasExpired(BurstMs) || SentenceIndex >= static_cast<int>(Sentences.size())) {
            continueRun();
            break;
        }
    }
    if (batch)
        remember([&] { m_memory->endBatch(); });
    if (!m_loop.queued() || m_lastDisplay.hasExpired(DisplayIntervalMs))
        m_window.holdLog(false);
}

void TranslationPage::endOfText() {
    Button4Click();
    // The memory keeps the text as finished; the page starts again at the first sentence.
    if (m_text)
        remember([&] { m_memory->setPosition(m_text->id, SentenceIndex); });
    SentenceIndex = 0;
    if (m_translatedCount > 0) {
        saveOutput();
        m_window.addLogLine(u"Please, \"Show translate\" press"_s, false);
    }
    m_window.addLogLine(u"End!"_s, false);
}

void TranslationPage::Button4Click() {
    cb1->setChecked(false);
    if (m_loop.takeBackBurst()) {
        // The run's next step is queued: it runs now, loads the next sentence without
        // translating it and stops, so that STOP is over when the click returns.
        readStep();
        return;
    }
    cancelOnline();
    if (m_displayPending)
        showSentence(true); // the run's last sentence, which no tick showed yet
    m_window.holdLog(false);
    Panel1->setEnabled(true);
    // A split still running keeps them off: a second load beside it would mix two texts.
    m_window.setMainMenuEnabled(!m_loading);
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button19->setEnabled(true);
    showPosition();
    showWritten();
}

void TranslationPage::showCurrentRow() {
    const QModelIndex index = m_lv1Model->index(SentenceIndex - 1, 0);
    if (!index.isValid())
        return;
    lv1->setCurrentIndex(index);
    lv1->scrollTo(index);
}

void TranslationPage::lv1RowChosen(int row) {
    // Only between steps: a running loop or split owns the position.
    if (row < 0 || row >= static_cast<int>(Sentences.size()) || m_loading || m_loop.queued() ||
        !Button1->isEnabled())
        return;
    m_loop.forgetResume();
    Edit1->setText(sentenceText(static_cast<std::size_t>(row)));
    // A sentence translated before shows its translation, to be corrected and appended again.
    Edit2->setText(lv1Translation(row));
    m_current = row;
    SentenceIndex = row + 1;
    if (m_text)
        remember([&] { m_memory->setPosition(m_text->id, SentenceIndex); });
    showPosition();
    ProgressBar1->setValue(SentenceIndex);
    showCurrentRow();
}

void TranslationPage::tv1VariantChosen(QTreeWidgetItem* item) {
    if (!item || !item->parent())
        return; // a word node: its variants are chosen, not the word
    QTreeWidgetItem* word = item->parent();
    const int w = tv1->indexOfTopLevelItem(word);
    const int v = word->indexOfChild(item);
    if (w < 0 || w >= static_cast<int>(m_shown.tokens.size()))
        return;
    TranslatedToken& picked = m_shown.tokens[static_cast<std::size_t>(w)];
    std::vector<std::string>& variants = picked.variants;
    if (v < 0 || v >= static_cast<int>(variants.size()))
        return;
    std::rotate(variants.begin(), variants.begin() + v, variants.begin() + v + 1);
    picked.picked = true;
    word->insertChild(0, word->takeChild(v));
    tv1->setCurrentItem(item);
    // Every word back to its chosen variant, then agreed again around the new choice.
    for (TranslatedToken& token : m_shown.tokens)
        token.output = tokenOutput(token.token, token.variants);
    m_translator.completeSentence(m_shown);
    // Replaced as an edit of the field, so that Ctrl+Z brings back the text before the choice.
    Edit2->selectAll();
    Edit2->insert(QString::fromStdString(m_shown.sentence));
}

void TranslationPage::Button19Click() {
    m_loop.forgetResume();
    if (m_current < 0) {
        m_window.dialogs().showMessage(
            m_window.dialogParent(),
            u"Нет предложения, к которому относится перевод: загрузите следующее предложение."_s);
        return;
    }
    // One translation per sentence: appending again replaces it.
    setTranslation(m_current, Edit2->text().toStdString());
}

void TranslationPage::MenuItem3Click() {
    const QFileInfo file(QString::fromLatin1(TranslationOutput::FileName));
    if (!file.isFile())
        return;
    bool opened = false;
    try {
        opened = m_window.desktop().openFile(file.absoluteFilePath());
    } catch (...) {
        opened = false;
    }
    if (!opened)
        m_window.dialogs().showMessage(m_window.dialogParent(),
                                       u"Нет программы, которая открыла бы файл перевода:\n"_s +
                                           file.absoluteFilePath());
}

void TranslationPage::Button2Click() {
    // With cb1 checked this starts the automatic loop: everything a step of it turns off is off
    // from here, as after "load next string".
    m_loop.forgetResume(); // the sentence in Edit1 is translated now
    // The user asks for this sentence: a service skipped after failing is asked again.
    m_translator.online().resumeOnline();
    if (cb1->isChecked())
        loopControlsOff();
    else
        Button2->setEnabled(false);
    TranslateSentence();
}

void TranslationPage::TranslateSentence() {
    translateText(Edit1->text().toStdString());
}

void TranslationPage::translateText(std::string text) {
    if (!MachineTranslationEdit->text().isEmpty())
        MachineTranslationEdit->clear();
    TakeMachineTranslationButton->setEnabled(false);
    m_translating = std::move(text);
    PendingSentence pending = m_translator.beginSentence(m_translating, SentenceIndex);
    OnlineTranslator& online = m_translator.online();
    OnlineStep step = online.begin(pending.online, pending.text);
    if (step.send) {
        startOnline(std::move(pending), std::move(step));
        return;
    }
    completeSentence(std::move(pending), online.finish(step));
}

void TranslationPage::startOnline(PendingSentence pending, OnlineStep step) {
    auto run = std::make_shared<OnlineRun>();
    run->pending = std::move(pending);
    run->planned = std::move(step);
    m_online = run;
    m_window.holdLog(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_barMaximum = ProgressBar1->maximum();
    m_barValue = ProgressBar1->value();
    ProgressBar1->setRange(0, 0);
    m_inputBlocker = new InputBlocker(Button4, this);
    qApp->installEventFilter(m_inputBlocker);
    tonline::start(m_window.jobs(), *this, std::move(run), m_window.httpClient());
}

void TranslationPage::endBusy() {
    if (m_inputBlocker) {
        qApp->removeEventFilter(m_inputBlocker);
        delete m_inputBlocker;
        m_inputBlocker = nullptr;
        QApplication::restoreOverrideCursor();
        ProgressBar1->setRange(0, m_barMaximum);
        // The loop may have stepped on meanwhile; the bar follows the sentence index.
        ProgressBar1->setValue(std::min(std::max(m_barValue, SentenceIndex), m_barMaximum));
    }
}

void TranslationPage::onlineDone(const std::shared_ptr<OnlineRun>& run) {
    if (run != m_online)
        return; // cancelled meanwhile; the sentence has ended already
    m_online.reset();
    endBusy();
    completeSentence(std::move(run->pending), m_translator.online().finish(run->planned));
}

void TranslationPage::cancelOnline() {
    if (!m_online)
        return;
    const std::shared_ptr<OnlineRun> run = std::move(m_online);
    run->cancel = true;
    endBusy();
    OnlineStep& step = run->planned;
    step.answers.assign(step.words.size(), std::nullopt);
    step.failure = "cancelled";
    step.failedAt = 0;
    completeSentence(std::move(run->pending), m_translator.online().finish(step));
}

void TranslationPage::completeSentence(PendingSentence pending, const OnlineOutcome& outcome) {
    const bool automatic = cb1->isChecked();
    SentenceTranslation result = m_translator.finishSentence(std::move(pending), outcome);
    // A sentence the memory knows gets its kept translation (its own in this text, else the
    // latest of any text), unless "translate" is pressed on it a second time.
    std::optional<std::string> kept;
    const bool ofText = m_current >= 0 && m_current < static_cast<int>(Sentences.size()) &&
                        m_current < static_cast<int>(Translations.size()) &&
                        sentenceFieldText(Sentences[static_cast<std::size_t>(m_current)]) == m_translating;
    if (!(ofText && m_current == m_suggested)) {
        if (ofText)
            kept = Translations[static_cast<std::size_t>(m_current)];
        if (!kept && m_memory)
            remember([&] { kept = m_memory->suggestion(m_translating); });
    }
    m_suggested = kept && ofText ? m_current : -1;
    m_shownText = kept ? *kept : result.sentence;
    if (kept && !automatic)
        m_window.addLogLine(u"Перевод из памяти переводов; \"translate\" ещё раз даст перевод по словам"_s,
                            false);
    m_shown = std::move(result);
    // An automatic run shows its latest sentence about 30 times a second, not every one.
    if (!automatic || !m_inBurst || !m_lastDisplay.isValid() || m_lastDisplay.hasExpired(DisplayIntervalMs))
        showSentence(automatic);
    else
        m_displayPending = true;
    if (outcome.sentenceTranslation) {
        MachineTranslationEdit->setText(QString::fromStdString(*outcome.sentenceTranslation));
        MachineTranslationEdit->setCursorPosition(0);
        TakeMachineTranslationButton->setEnabled(true);
    }
    if (automatic) {
        // What the field would give back, shown or not.
        setTranslation(m_current, sentenceFieldText(m_shownText));
        loopControlsOff();
        if (m_inBurst)
            m_continueBurst = true;
        else
            startStep();
    } else {
        Button2->setEnabled(true);
    }
}

void TranslationPage::showSentence(bool automatic) {
    m_displayPending = false;
    m_lastDisplay.start();
    if (m_inBurst) {
        m_window.holdLog(false);
        m_window.holdLog(true);
    }
    UpdatesPaused paused(tv1, RichMemo1);
    tv1->clear();
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<qsizetype>(m_shown.tokens.size()));
    for (const TranslatedToken& token : m_shown.tokens) {
        auto* node = new QTreeWidgetItem(QStringList{nodeText(token.token)});
        for (const std::string& variant : token.variants)
            new QTreeWidgetItem(node, QStringList{nodeText(variant)});
        if (token.isName && node->childCount() > 0) {
            // A name is marked, so that the reader knows it was written out, not translated.
            node->setToolTip(0, NameNodeTip);
            QTreeWidgetItem* form = node->child(0);
            form->setToolTip(0, NameNodeTip);
            QFont italic = form->font(0);
            italic.setItalic(true);
            form->setFont(0, italic);
        }
        nodes.append(node);
    }
    tv1->addTopLevelItems(nodes);
    if (automatic && m_current >= 0 && m_current < static_cast<int>(Sentences.size())) {
        Edit1->setText(sentenceText(static_cast<std::size_t>(m_current)));
        showCurrentRow();
    }
    // Set once: each rewrite lays out the whole field again.
    Edit2->setText(QString::fromStdString(m_shownText));
    tv1->expandAll();
    if (automatic) {
        showPosition();
        showWritten();
        ProgressBar1->setValue(SentenceIndex);
    }
}

void TranslationPage::TakeMachineTranslationClick() {
    Edit2->setText(MachineTranslationEdit->text());
}

} // namespace glossaro
