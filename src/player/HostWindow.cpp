#include "player/HostWindow.h"

#include "engine/ZynProblem.h"
#include "utils/Error.h"
#include "platform/WidgetPrompt.h"
#include "player/ZynPlayerSetup.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

HostWindow::HostWindow(const QString &source, const HostOptions &options, QWidget *parent)
    : QMainWindow(parent), FOptions(options)
{
    setWindowTitle(source.isEmpty() ? QStringLiteral("Tarnwell")
                                    : QStringLiteral("Tarnwell - %1").arg(QFileInfo(source).fileName()));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    FPanel = new QWidget(central);
    FPanel->setMinimumSize(700, 420);
    layout->addWidget(FPanel, 1);
    auto *buttons = new QHBoxLayout;
    FCheck = new QPushButton(tr("Check Answer"), central);
    FNext = new QPushButton(tr("Next"), central);
    buttons->addWidget(FCheck);
    buttons->addWidget(FNext);
    buttons->addStretch(1);
    FSaved = new QLabel(central);
    buttons->addWidget(FSaved);
    layout->addLayout(buttons);
    FStatus = new QLabel(central);
    FStatus->setWordWrap(true);
    layout->addWidget(FStatus);
    setCentralWidget(central);
    resize(800, 600);
    connect(FCheck, &QPushButton::clicked, this, &HostWindow::checkAnswer);
    connect(FNext, &QPushButton::clicked, this, &HostWindow::nextStep);

    if (source.isEmpty())
        FStatus->setText(tr("No problem is open."));
    else
        open(source);
    updateButtons();
}

HostWindow::~HostWindow()
{
    // The problem's controls live in the panel; the problem goes first.
    FProblem.reset();
}

QString HostWindow::statusText() const
{
    return FStatus->text();
}

void HostWindow::open(const QString &source)
{
    FPrompt = std::make_unique<WidgetPrompt>(this);
    FProblem = std::make_unique<TZynProblem>();
    TZynProblem &p = *FProblem;
    ZynPlayerSetup::SetupProblem(p);
    SetReviewDataRules(FReviewFormat);
    p.ReviewFormat = &FReviewFormat;
    p.SetPrompt(FOptions.prompt ? FOptions.prompt : FPrompt.get());
    p.HomeworkMode = FOptions.Homework;
    p.OnChange = [this](TZynProblem *) { updateButtons(); };
    p.OnRecord = [this](TZynProblem *, int) { return record(); };
    p.OnCheckAnswer = [this](QWidget *) { QTimer::singleShot(0, this, &HostWindow::checkAnswer); };
    // A detour starts after the click that asked for it has been handled.
    p.OnDetourRequest = [this](TZynProblem *, const QString &step) {
        QTimer::singleShot(0, this, [this, step] {
            if (FProblem)
                FProblem->StartDetour(step);
        });
    };

    const bool hasReviewData = !FOptions.ReviewDataFile.isEmpty() && QFileInfo::exists(FOptions.ReviewDataFile);
    try {
        p.LoadFromFile(source);
        if (hasReviewData)
            p.LoadReviewDataFromFile(FOptions.ReviewDataFile);
    } catch (const TarnwellError &e) {
        QStringList lines = p.Messages;
        if (lines.isEmpty())
            lines.append(QStringLiteral("[Error] ") + e.message());
        showLines(lines);
        return;
    }
    // Review data that was not read must not turn into a new attempt that
    // overwrites the student's work.
    if (hasReviewData && !p.Run().ReviewLoaded) {
        QStringList errors;
        for (const QString &line : p.Messages)
            if (line.startsWith(QLatin1String("[Error] ")))
                errors.append(line);
        showLines(errors);
        return;
    }
    try {
        p.Display(FPanel);
        FPlaying = true;
        showLines(p.Messages);
    } catch (const TarnwellError &e) {
        showLines(QStringList{QStringLiteral("[Error] ") + e.message()});
    }
}

void HostWindow::showLines(const QStringList &lines)
{
    FStatus->setText(lines.join(QLatin1Char('\n')));
}

void HostWindow::checkAnswer()
{
    if (!FPlaying || FProblem->Run().State != waitinginput)
        return;
    try {
        if (FProblem->CheckAnswers())
            FProblem->NextStep();
    } catch (const TarnwellError &e) {
        FStatus->setText(e.message());
    }
    updateButtons();
}

void HostWindow::nextStep()
{
    if (!FPlaying || FProblem->Run().State != paused)
        return;
    try {
        FProblem->NextStep();
    } catch (const TarnwellError &e) {
        FStatus->setText(e.message());
    }
    updateButtons();
}

bool HostWindow::record()
{
    if (FOptions.ReviewDataFile.isEmpty())
        return true;
    QSaveFile file(FOptions.ReviewDataFile);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        try {
            FProblem->SaveReviewData(file);
            ok = file.commit();
        } catch (const TarnwellError &) {
            ok = false;
        }
    }
    // Only work that was kept is called saved.
    FSaved->setText(ok ? tr("Your work was saved.") : tr("Your work could not be saved: %1").arg(file.errorString()));
    return ok;
}

void HostWindow::updateButtons()
{
    const TZynProblem *p = FPlaying ? FProblem.get() : nullptr;
    FCheck->setEnabled(p && p->Run().State == waitinginput && !p->ReviewMode);
    FNext->setEnabled(p && p->Run().State == paused);
    if (p && p->Run().State == complete)
        FStatus->setText(tr("The problem is complete."));
    else if (p && p->Run().State == waitinginput)
        FStatus->setText(FProblem->GetInstructions());
}
