#include "gui/pages/translation_page.h"

#include "gui/support/counter_captions.h"
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "gui/support/word_tree.h"
#include "text/source_text.h"
#include "translate/online_translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace glossaro {

// One step of the sentence loop. Created on the window's thread, so it may read the page.
class tread final : public PageJob<tread, TranslationPage> {
public:
    tread(JobRegistry& jobs, TranslationPage& page)
        : PageJob(jobs, page), m_generation(page.m_loop.generation()) {}

protected:
    void Execute() override {
        RunOnWindowThread([this] {
            if (m_generation == m_page.m_loop.generation())
                m_page.readStep();
        });
    }

private:
    const int m_generation;
};

TranslationPage::TranslationPage(WindowContext& window, SentenceTranslator& translator, QWidget* parent)
    : QWidget(parent), m_window(window), m_translator(translator),
      m_translations(u"memory.sqlite"_s, {[this](const QString& error) { m_window.addLogLine(error, true); },
                                          [this](const QString& aside) {
                                              m_window.dialogs().showMessage(m_window.dialogParent(), aside);
                                          }}),
      m_intake(window, *this, m_translations), m_output(window, *this, m_translations, m_intake),
      m_service(window, *this) {
    setObjectName(u"TabSheet1"_s);
    setAutoFillBackground(true);
    m_lv1Model = new SentenceListModel(
        [this](int row) { return lv1Data(row); }, [this](int row) { return lv1Translation(row); },
        [this](int row, const QString& text) {
            // An emptied translation is no translation: the sentence is left out of the file.
            m_window.guarded([&] {
                setTranslation(row, text.isEmpty() ? std::nullopt
                                                   : std::optional<std::string>(text.toStdString()));
            });
        },
        this);
    setupUi(this, m_lv1Model);
    connectClicks<TranslationPage>(
        m_window, this,
        {{Button1, &TranslationPage::Button1Click},
         {Button2, &TranslationPage::Button2Click},
         {Button3, &TranslationPage::Button3Click},
         {Button4, &TranslationPage::Button4Click},
         {Button5, &TranslationPage::Button5Click},
         {Button19, &TranslationPage::Button19Click},
         {TakeMachineTranslationButton, &TranslationPage::TakeMachineTranslationClick}});
    // "Show translate" is a menu item: its key works on this page, while the menu is on. Ctrl+O
    // opens a text, as in every desktop program.
    auto* showTranslate = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    showTranslate->setContext(Qt::WindowShortcut);
    showTranslate->setAutoRepeat(false);
    connect(showTranslate, &QShortcut::activated, this, [this] {
        if (m_window.mainMenuEnabled())
            m_window.guarded([this] { MenuItem3Click(); });
    });
    connect(lv1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        m_window.guarded([this, index] { lv1RowChosen(index.row()); });
    });
    connect(tv1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { m_window.guarded([this, item] { tv1VariantChosen(item); }); });
    lv1->installEventFilter(this); // Return chooses a row, F2 edits, Delete clears
    tv1->installEventFilter(this); // Return chooses a variant
    showCutOffTexts(tv1);
}

bool TranslationPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lv1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const int row = lv1->currentIndex().isValid() ? lv1->currentIndex().row() : -1;
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            m_window.guarded([this, row] { editTranslation(row); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            m_window.guarded([this, row] {
                if (row >= 0 && idle())
                    setTranslation(row, std::nullopt);
            });
            return true;
        }
    }
    if (watched == lv1 && isPlainReturn(event)) {
        const int row = lv1->currentIndex().isValid() ? lv1->currentIndex().row() : -1;
        m_window.guarded([this, row] { lv1RowChosen(row); });
        return true;
    }
    if (watched == tv1 && isPlainReturn(event)) {
        QTreeWidgetItem* item = tv1->currentItem();
        m_window.guarded([this, item] { tv1VariantChosen(item); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TranslationPage::~TranslationPage() = default;

void TranslationPage::close() {
    m_service.drop();
    m_shown = {};
    m_translations.clear();
    Sentences = {};
    SourceLines.clear();
}

void TranslationPage::openMemory() {
    m_translations.openMemory();
    m_intake.offerTextInProgress();
}

bool TranslationPage::idle() const {
    return !m_intake.loading() && !m_loop.queued() && Button1->isEnabled();
}

QString TranslationPage::lv1Data(int row) const {
    if (row < 0 || row >= static_cast<int>(Sentences.size()))
        return {};
    const std::string_view s = Sentences[static_cast<std::size_t>(row)];
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString TranslationPage::lv1Translation(int row) const {
    const std::optional<std::string> kept = m_translations.at(row);
    return kept ? QString::fromStdString(*kept) : QString();
}

void TranslationPage::editTranslation(int row) {
    if (row < 0 || row >= static_cast<int>(Sentences.size()) || !idle())
        return;
    const QModelIndex cell = m_lv1Model->index(row, 1);
    lv1->setCurrentIndex(cell);
    lv1->edit(cell);
}

void TranslationPage::setTranslation(int sentence, std::optional<std::string> text) {
    if (sentence < 0 || sentence >= static_cast<int>(Sentences.size()) ||
        !m_translations.set(sentence, std::move(text), Sentences[static_cast<std::size_t>(sentence)],
                            SentenceIndex))
        return;
    m_output.changed();
    m_lv1Model->refreshRow(sentence);
    if (!m_inBurst) // a burst shows its counters with its sentence
        showWritten();
}

void TranslationPage::showPosition() {
    Label3->setText(positionCaption(SentenceIndex));
    ProgressBar1->setValue(SentenceIndex);
}

void TranslationPage::showWritten() {
    Label12->setText(writtenCaption(m_translations.count()));
}

void TranslationPage::beginText(const QString& caption) {
    dropLoop();
    // Nothing of the old text may be translated or collected as if it were the new one's.
    m_translations.clear();
    m_current = -1;
    m_suggested = -1;
    Edit1->clear();
    Edit2->clear();
    m_output.newText();
    m_loop.forgetResume();
    SentenceIndex = 0;
    showPosition();
    setLv1ColumnCaption(caption);
    showWritten();
}

void TranslationPage::showText(SentenceList sentences) {
    // A new text: which words it writes in small letters is learnt afresh as it is translated.
    m_translator.forgetText();
    Sentences = std::move(sentences);
    const int n = static_cast<int>(Sentences.size());
    setLv1RowCount(n);
    Label2->setText(sentenceCountCaption(n));
    // A range of 0..0 would turn the bar into a busy indicator; an empty text shows an empty
    // bar instead.
    ProgressBar1->setRange(0, n > 0 ? n : 1);
    ProgressBar1->setValue(0);
    Button1->setEnabled(true);
    m_window.setMainMenuEnabled(true);
}

void TranslationPage::showTranslations() {
    showWritten();
    m_lv1Model->refreshAll();
}

void TranslationPage::resumeAt(int sentence) {
    SentenceIndex = sentence;
    showPosition();
    const QModelIndex row = m_lv1Model->index(SentenceIndex, 0);
    lv1->setCurrentIndex(row);
    lv1->scrollTo(row);
}

void TranslationPage::dropLoop() {
    if (!m_loop.dropText())
        return;
    // The dropped step would have run STOP; what it would have given back comes back now. The
    // load decides about Button1 and the menus itself.
    m_window.holdLog(false);
    Panel1->setEnabled(true);
    Button2->setEnabled(true);
    Button19->setEnabled(true);
}

void TranslationPage::Button1Click() {
    // During a split the old sentences are on their way out; a queued step is a chain already.
    if (Sentences.empty() || m_intake.loading() || m_loop.queued())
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
    const bool batch = cb1->isChecked();
    if (batch) {
        m_translations.beginBatch();
        m_window.holdLog(true); // the burst's log lines reach the log with its next showing
    }
    for (;;) {
        m_current = SentenceIndex;
        ++SentenceIndex;
        if (!cb1->isChecked()) {
            Edit1->setText(lv1Data(m_current));
            showCurrentRow();
            m_translations.setPosition(SentenceIndex);
            m_loop.loadedWithoutTranslation();
            Button4Click();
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
        m_translations.endBatch();
    if (!m_loop.queued() || m_lastDisplay.hasExpired(DisplayIntervalMs))
        m_window.holdLog(false);
}

void TranslationPage::endOfText() {
    Button4Click();
    // The memory keeps the text as finished; the page starts again at the first sentence.
    m_translations.setPosition(SentenceIndex);
    SentenceIndex = 0;
    if (m_translations.count() > 0) {
        m_output.save();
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
    m_service.cancel();
    if (m_displayPending)
        showSentence(true); // the run's last sentence, which no tick showed yet
    m_window.holdLog(false);
    Panel1->setEnabled(true);
    // A split still running keeps them off: a second load beside it would mix two texts.
    m_window.setMainMenuEnabled(!m_intake.loading());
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
    if (row < 0 || row >= static_cast<int>(Sentences.size()) || !idle())
        return;
    m_loop.forgetResume();
    Edit1->setText(lv1Data(row));
    // A sentence translated before shows its translation, to be corrected and appended again.
    Edit2->setText(lv1Translation(row));
    m_current = row;
    SentenceIndex = row + 1;
    m_translations.setPosition(SentenceIndex);
    showPosition();
    showCurrentRow();
}

void TranslationPage::tv1VariantChosen(QTreeWidgetItem* item) {
    if (!chooseVariant(tv1, item, m_shown))
        return;
    // Every word back to its chosen variant, then agreed again around the new choice.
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
    m_service.translate(m_translator.beginSentence(m_translating, SentenceIndex));
}

void TranslationPage::completeSentence(PendingSentence pending, const OnlineOutcome& outcome) {
    const bool automatic = cb1->isChecked();
    SentenceTranslation result = m_translator.finishSentence(std::move(pending), outcome);
    // A sentence the memory knows gets its kept translation (its own in this text, else the
    // latest of any text), unless "translate" is pressed on it a second time.
    std::optional<std::string> kept;
    const bool ofText = m_current >= 0 && m_current < static_cast<int>(Sentences.size()) &&
                        sentenceFieldText(Sentences[static_cast<std::size_t>(m_current)]) == m_translating;
    if (!(ofText && m_current == m_suggested))
        kept = m_translations.suggestion(ofText ? m_current : -1, m_translating);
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
    showWordTree(tv1, m_shown);
    if (automatic && m_current >= 0 && m_current < static_cast<int>(Sentences.size())) {
        Edit1->setText(lv1Data(m_current));
        showCurrentRow();
    }
    // Set once: each rewrite lays out the whole field again.
    Edit2->setText(QString::fromStdString(m_shownText));
    if (automatic) {
        showPosition();
        showWritten();
    }
}

void TranslationPage::TakeMachineTranslationClick() {
    Edit2->setText(MachineTranslationEdit->text());
}

void TranslationPage::Button3Click() {
    RichMemo1->clear();
}

} // namespace glossaro
