/*
 * Hosts one problem in a window: a panel for the problem's controls, two buttons and two text
 * labels. The constructor builds the widgets and calls open, which wires the callbacks, loads the
 * source and any earlier review data, and shows the problem in the panel. From then on the
 * problem's State drives everything: updateButtons derives the buttons from it, and the click
 * handlers test it before they act. Until m_playing is set, the handlers and updateButtons treat
 * the window as having no problem.
 */
#include "HostWindow.h"

#include "engine/ZynProblem.h"
#include "platform/Error.h"
#include "platform/WidgetPrompt.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

HostWindow::HostWindow(const QString &source, const HostOptions &options, QWidget *parent)
    : QMainWindow(parent), m_options(options)
{
    // Only the file name goes into the title: "units/a.xml" gives "Tarnwell - a.xml".
    setWindowTitle(source.isEmpty() ? QStringLiteral("Tarnwell")
                                    : QStringLiteral("Tarnwell - %1").arg(QFileInfo(source).fileName()));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_panel = new QWidget(central);
    m_panel->setMinimumSize(700, 420);
    layout->addWidget(m_panel, 1);
    auto *buttons = new QHBoxLayout;
    m_check = new QPushButton(tr("Check Answer"), central);
    m_next = new QPushButton(tr("Next"), central);
    buttons->addWidget(m_check);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    m_saved = new QLabel(central);
    buttons->addWidget(m_saved);
    layout->addLayout(buttons);
    m_status = new QLabel(central);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    setCentralWidget(central);
    resize(800, 600);
    connect(m_check, &QPushButton::clicked, this, &HostWindow::checkAnswer);
    connect(m_next, &QPushButton::clicked, this, &HostWindow::nextStep);

    if (source.isEmpty())
        m_status->setText(tr("No problem is open."));
    else
        open(source);
    // Needed even when no problem was opened or loading failed, since otherwise nothing may have
    // set the buttons' state.
    updateButtons();
}

// The body runs before any member is destroyed, so m_prompt and m_reviewFormat, whose addresses
// the problem was given, outlive it as well.
HostWindow::~HostWindow()
{
    // The problem's controls live in the panel; the problem goes first.
    m_problem.reset();
}

QString HostWindow::statusText() const
{
    return m_status->text();
}

void HostWindow::open(const QString &source)
{
    m_prompt = std::make_unique<WidgetPrompt>(this);
    m_problem = std::make_unique<TZynProblem>();
    TZynProblem &p = *m_problem;
    SetReviewDataRules(m_reviewFormat);
    p.ReviewFormat = &m_reviewFormat;
    p.SetPrompt(m_options.prompt ? m_options.prompt : m_prompt.get());
    p.HomeworkMode = m_options.Homework;
    // The callbacks are set before loading, so they may run while m_playing is still unset;
    // updateButtons then just disables both buttons.
    p.OnChange = [this](TZynProblem *) { updateButtons(); };
    p.OnRecord = [this](TZynProblem *, int) { return record(); };
    // A zero timer lets the event that asked for the check finish first. With this as context, the
    // call is dropped if the window is gone by then.
    p.OnCheckAnswer = [this](QWidget *) { QTimer::singleShot(0, this, &HostWindow::checkAnswer); };
    // A detour starts after the click that asked for it has been handled.
    p.OnDetourRequest = [this](TZynProblem *, const QString &step) {
        QTimer::singleShot(0, this, [this, step] {
            if (m_problem)
                m_problem->StartDetour(step);
        });
    };

    // A named file that does not exist yet counts as a first attempt; record creates it later.
    const bool hasReviewData = !m_options.ReviewDataFile.isEmpty() && QFileInfo::exists(m_options.ReviewDataFile);
    try {
        p.LoadFromFile(source);
        if (hasReviewData)
            p.LoadReviewDataFromFile(m_options.ReviewDataFile);
    } catch (const TarnwellError &e) {
        // The problem's own messages are preferred. The exception's text stands in, with the same
        // prefix, only when there are none.
        QStringList lines = p.Messages;
        if (lines.isEmpty())
            lines.append(QStringLiteral("[Error] ") + e.message());
        showLines(lines);
        return;
    }
    // Review data that was not read must not turn into a new attempt that
    // overwrites the student's work.
    if (hasReviewData && !p.ReviewLoaded) {
        QStringList errors;
        for (const QString &line : p.Messages)
            if (line.startsWith(QLatin1String("[Error] ")))
                errors.append(line);
        showLines(errors);
        return;
    }
    try {
        p.Display(m_panel);
        // Set only after Display has returned, so a problem that failed to load or to show is
        // never checked or stepped.
        m_playing = true;
        showLines(p.Messages);
    } catch (const TarnwellError &e) {
        showLines(QStringList{QStringLiteral("[Error] ") + e.message()});
    }
}

void HostWindow::showLines(const QStringList &lines)
{
    m_status->setText(lines.join(QLatin1Char('\n')));
}

void HostWindow::checkAnswer()
{
    // m_playing is tested first because m_problem may be null without it. The state is tested here
    // too, since a call delayed by the timer can arrive after it has changed.
    if (!m_playing || m_problem->State != waitinginput)
        return;
    try {
        if (m_problem->CheckAnswers())
            m_problem->NextStep();
    } catch (const TarnwellError &e) {
        m_status->setText(e.message());
    }
    updateButtons();
}

void HostWindow::nextStep()
{
    if (!m_playing || m_problem->State != paused)
        return;
    try {
        m_problem->NextStep();
    } catch (const TarnwellError &e) {
        m_status->setText(e.message());
    }
    updateButtons();
}

bool HostWindow::record()
{
    // With no file to write, the record counts as kept and the saved label stays as it is.
    if (m_options.ReviewDataFile.isEmpty())
        return true;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // halfway leaves the earlier work intact.
    QSaveFile file(m_options.ReviewDataFile);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        try {
            m_problem->SaveReviewData(file);
            ok = file.commit();
        } catch (const TarnwellError &) {
            ok = false;
        }
    }
    // Only work that was kept is called saved.
    m_saved->setText(ok ? tr("Your work was saved.") : tr("Your work could not be saved: %1").arg(file.errorString()));
    return ok;
}

void HostWindow::updateButtons()
{
    // A null p stands for "nothing to play" and disables both buttons. In states other than
    // complete and waitinginput the status text is left alone.
    const TZynProblem *p = m_playing ? m_problem.get() : nullptr;
    m_check->setEnabled(p && p->State == waitinginput && !p->ReviewMode);
    m_next->setEnabled(p && p->State == paused);
    if (p && p->State == complete)
        m_status->setText(tr("The problem is complete."));
    else if (p && p->State == waitinginput)
        m_status->setText(m_problem->GetInstructions());
}
