// A window test whose background job never ends, run as a process of its own by
// test_form_fixture: the fixture must fail that test within seconds and go on with the next.
#include "gui/support/jobs.h"
#include "tests/support/form_fixture.h"

#include <QtTest>

#include <future>

namespace {

// Waits for something that never comes and never asks whether the window has closed.
class StuckJob final : public glossaro::PageJob<StuckJob, glossaro::TranslationPage> {
public:
    using PageJob::PageJob;

protected:
    void Execute() override {
        std::promise<void> never;
        never.get_future().wait();
    }
};

} // namespace

class StuckJobProbe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jobNeverEnds() {
        FormFixture f;
        TForm1& form = f.open();
        StuckJob::Create(form.jobs(), form.translationPage());
        QCOMPARE(form.jobs().runningCount(), 1);
    }

    void nextTestRuns() {
        FormFixture f;
        TForm1& form = f.open();
        QCOMPARE(form.jobs().runningCount(), 0);
    }
};

QTEST_MAIN(StuckJobProbe)
#include "stuck_job_probe.moc"
