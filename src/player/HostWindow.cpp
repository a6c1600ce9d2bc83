#include "player/HostWindow.h"

#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "equation/frmToolPalette.h"
#include "objects/ZynEssay.h"
#include "player/ZynPaletteBinding.h"
#include "utils/Error.h"
#include "platform/WidgetPrompt.h"
#include "player/ZynPlayerSetup.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include <cstdio>

// The prompt of the problem while it loads and is first displayed: a box
// would stop the window before it ever reaches its event loop, so what the
// load says goes to the message pane. Windows the problem runs go to the
// host's prompt.
class HostWindow::LoadPrompt : public Prompt {
public:
    LoadPrompt(HostWindow &Window, Prompt &Target) : FWindow(Window), FTarget(Target) {}
    void ShowMessage(PromptKind Kind, const QString &Text) override { FWindow.addMessage(prefix(Kind) + Text); }
    PromptAnswer Ask(PromptKind Kind, const QString &Text, PromptButtons) override
    {
        FWindow.addMessage(prefix(Kind) + Text);
        return PromptAnswer::Cancel;
    }
    int RunModal(PromptWindow &Window) override { return FTarget.RunModal(Window); }
    void ShowModeless(PromptWindow &Window) override { FTarget.ShowModeless(Window); }
    QString AskSaveFileName(const SaveFileRequest &Request) override { return FTarget.AskSaveFileName(Request); }

private:
    static QString prefix(PromptKind Kind)
    {
        switch (Kind) {
        case PromptKind::Error: return QStringLiteral("[Error] ");
        case PromptKind::Warning: return QStringLiteral("[Warning] ");
        default: return {};
        }
    }
    HostWindow &FWindow;
    Prompt &FTarget;
};

HostWindow::HostWindow(const QString &source, const HostOptions &options, QWidget *parent)
    : QMainWindow(parent), FOptions(options)
{
    setWindowTitle(source.isEmpty() ? QStringLiteral("Tarnwell")
                                    : QStringLiteral("Tarnwell - %1").arg(QFileInfo(source).fileName()));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *page = new QHBoxLayout;
    FPanel = new QWidget(central);
    FPanel->setMinimumSize(700, 420);
    page->addWidget(FPanel, 1);
    // The answer tool palette beside the text, for problems with essays.
    FPalette = new TfrmToolPalette(central);
    FPalette->hide();
    page->addWidget(FPalette, 0, Qt::AlignTop);
    layout->addLayout(page, 1);
    auto *buttons = new QHBoxLayout;
    FCheck = new QPushButton(tr("Check Answer"), central);
    FNext = new QPushButton(tr("Next"), central);
    buttons->addWidget(FCheck);
    buttons->addWidget(FNext);
    FSample = new QPushButton(tr("Show Sample Answer"), central);
    FSample->hide();
    buttons->addWidget(FSample);
    buttons->addStretch(1);
    FSaved = new QLabel(central);
    buttons->addWidget(FSaved);
    layout->addLayout(buttons);
    FStatus = new QLabel(central);
    FStatus->setWordWrap(true);
    layout->addWidget(FStatus);
    // What the load and the run have to tell the author.
    FMessages = new QPlainTextEdit(central);
    FMessages->setReadOnly(true);
    FMessages->setMaximumHeight(90);
    FMessages->setPlaceholderText(tr("No messages."));
    layout->addWidget(FMessages);
    setCentralWidget(central);
    resize(800, 600);
    connect(FCheck, &QPushButton::clicked, this, &HostWindow::checkAnswer);
    connect(FNext, &QPushButton::clicked, this, &HostWindow::nextStep);
    connect(FSample, &QPushButton::clicked, this, &HostWindow::showSampleAnswer);

    if (source.isEmpty())
        FStatus->setText(tr("No problem is open."));
    else
        open(source);
    updateButtons();
}

HostWindow::~HostWindow()
{
    // The problem's controls live in the panel; the problem goes first,
    // after what follows it.
    FPaletteBinding.reset();
    FProblem.reset();
}

QString HostWindow::statusText() const
{
    return FStatus->text();
}

QString HostWindow::messagesText() const
{
    return FMessages->toPlainText();
}

void HostWindow::addMessage(const QString &line)
{
    FMessages->appendPlainText(line);
    if (FOptions.MessagesToStderr)
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

void HostWindow::syncMessages()
{
    if (!FProblem)
        return;
    const QStringList &lines = FProblem->Messages;
    // A load starts the list again.
    if (FShownMessages > lines.size())
        FShownMessages = 0;
    // A document can make very many messages: the pane keeps the first
    // ones and says how many more there were.
    constexpr qsizetype limit = 500;
    for (; FShownMessages < lines.size(); ++FShownMessages) {
        if (FShownMessages < limit)
            addMessage(lines.at(FShownMessages));
        else if (FShownMessages == limit)
            addMessage(tr("[Warning] %1 more messages are not shown.").arg(lines.size() - limit));
    }
}

void HostWindow::open(const QString &source)
{
    FPrompt = std::make_unique<WidgetPrompt>(this);
    FPaletteBinding.reset();
    FProblem = std::make_unique<TZynProblem>();
    TZynProblem &p = *FProblem;
    ZynPlayerSetup::SetupProblem(p);
    SetReviewDataRules(FReviewFormat);
    p.ReviewFormat = &FReviewFormat;
    Prompt &prompt = FOptions.prompt ? *FOptions.prompt : *FPrompt;
    // No box may hold up the start: the load speaks through the pane.
    LoadPrompt loadPrompt(*this, prompt);
    p.SetPrompt(&loadPrompt);
    struct Restore {
        TZynProblem &P;
        Prompt &Target;
        HostWindow &W;
        ~Restore()
        {
            P.SetPrompt(&Target);
            W.syncMessages();
        }
    } restore{p, prompt, *this};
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
        // Why the problem is not shown, after what the load said on the way.
        const QString line = QStringLiteral("[Error] ") + e.message();
        if (!p.Messages.contains(line))
            p.Messages.append(line);
        showLines(p.Messages);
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
        setUpPalette();
        showLines(p.Messages);
    } catch (const TarnwellError &e) {
        p.Messages.append(QStringLiteral("[Error] ") + e.message());
        showLines(QStringList{p.Messages.last()});
    }
}

void HostWindow::showLines(const QStringList &lines)
{
    // The status line holds a few lines; the message pane has them all.
    constexpr qsizetype shown = 5;
    QStringList first = lines.mid(0, shown);
    if (lines.size() > shown)
        first.append(tr("(%1 more lines in the messages below)").arg(lines.size() - shown));
    FStatus->setText(first.join(QLatin1Char('\n')));
}

void HostWindow::checkAnswer()
{
    if (!FPlaying || FProblem->Run().State != waitinginput || FProblem->Checking)
        return;
    {
        // Keys typed while feedback windows are open must not start another
        // check; the flag falls whatever way the check ends.
        TZynProblem &problem = *FProblem;
        problem.Checking = true;
        const std::unique_ptr<bool, std::function<void(bool *)>> checking(&problem.Checking,
                                                                          [](bool *flag) { *flag = false; });
        try {
            if (problem.CheckAnswers())
                problem.NextStep();
        } catch (const TarnwellError &e) {
            FStatus->setText(e.message());
        }
    }
    syncMessages();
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
    syncMessages();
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

void HostWindow::setUpPalette()
{
    TZynProblem &p = *FProblem;
    const bool essay = p.ObjectManager && p.ObjectManager->HasEssay();
    FSample->setVisible(essay);
    FPalette->SetPrompt(FOptions.prompt ? FOptions.prompt : FPrompt.get());
    FPalette->SetEditor(nullptr);
    FPalette->BuildDefaultButtons();
    if (!essay && !p.ShowToolButtons) {
        FPalette->hide();
        return;
    }
    if (!p.ToolButtonList().isEmpty())
        FPalette->BuildButtons(p.ToolButtonList());
    FPalette->UpdateButtons();
    FPalette->show();
    FPaletteBinding = std::make_unique<TZynPaletteBinding>(*FPalette, p);
}

void HostWindow::showSampleAnswer()
{
    TZynProblem *p = FPlaying ? FProblem.get() : nullptr;
    auto *essay = p && p->ObjectManager ? dynamic_cast<TZynEssay *>(p->ObjectManager->GetFirstEssay()) : nullptr;
    if (!essay)
        return;
    try {
        essay->ShowSampleAnswer();
    } catch (const TarnwellError &e) {
        FStatus->setText(e.message());
    }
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
