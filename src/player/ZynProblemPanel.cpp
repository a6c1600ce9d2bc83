#include "player/ZynProblemPanel.h"
#include "platform/Clock.h"
#include "player/ZynPrinter.h"

#include "player/dlgHvPrefs.h"
#include "player/FrmVarList.h"

#include "engine/RVXMLValues.h"
#include "engine/XMLFormat.h"
#include "engine/ZynHintConfirmation.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynWrongMark.h"
#include "engine/ZynPopupForm.h"
#include "engine/ZynProblem.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepSocratic.h"
#include "equation/frmToolPalette.h"
#include "graphframe/frmGraphPalette.h"
#include "graphobjects/frmSAGrapher.h"
#include "graphobjects/ZynGraphManagerAdapter.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "objects/ZynEssay.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichView.h"
#include "platform/WidgetPrompt.h"
#include "platform/XmlParser.h"
#include "platform/ZipArchive.h"
#include "player/ActiveControlManager.h"
#include "player/LearningAidPictures.h"
#include "player/ZynFactory.h"
#include "player/ZynPaletteBinding.h"
#include "player/ZynPlayerSetup.h"
#include "player/frmLedraTestNav.h"
#include "player/frmZynSample.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// The controls of the problem's page that show a wrong answer's mark now,
// in the order they were placed.
QList<QWidget *> wrongMarks(const TZynProblem *Problem)
{
    QList<QWidget *> marks;
    QWidget *page = Problem ? Problem->Panel() : nullptr;
    if (!page)
        return marks;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (const auto *mark = dynamic_cast<const TZynWrongMarkControl *>(w); mark && mark->HasWrongMark())
            marks.append(w);
    return marks;
}

// Whether some control of the page shows such a mark: the status line asks
// on every change, so the search stops at the first.
bool anyWrongMark(const TZynProblem *Problem)
{
    QWidget *page = Problem ? Problem->Panel() : nullptr;
    if (!page)
        return false;
    const QList<QWidget *> all = page->findChildren<QWidget *>();
    return std::any_of(all.cbegin(), all.cend(), [](const QWidget *w) {
        const auto *mark = dynamic_cast<const TZynWrongMarkControl *>(w);
        return mark && mark->HasWrongMark();
    });
}

TZynWrongMarkControl *markOf(QWidget *Control)
{
    return dynamic_cast<TZynWrongMarkControl *>(Control);
}

// Deletes a temporary file when the scope ends, however it ends.
struct TempFile {
    QString Path;
    ~TempFile()
    {
        if (!Path.isEmpty())
            QFile::remove(Path);
    }
};

// Raises a request when its owner set it.
template <class F, class... A> void raiseRequest(const F &Request, A &&...Arguments)
{
    if (Request)
        Request(std::forward<A>(Arguments)...);
}

// The message of an exception of any kind (never empty).
QString exceptionText(const std::exception &E)
{
    return ExceptionMessage(E, QStringLiteral("Unknown error"));
}

// The picture files one problem takes from its package or its server hold
// this many bytes in all: a document that names more gets error labels in
// their place, and nothing more is read or asked for.
constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;

// How one problem fetches the picture files its document names (each
// address once; the problem keeps what came): from the files beside the
// document in its package first, when it came in one, then from beside the
// document on the server, when there is a way there.
TZynProblem::FileDownloader pictureFetcher(const QString &DocumentUrl, TZynPackageFiles Package,
                                           std::function<QByteArray(const QString &Url)> Server)
{
    struct Source {
        // The address of the document's folder, as picture addresses begin.
        QString Folder;
        TZynPackageFiles Package;
        std::function<QByteArray(const QString &Url)> Server;
        qint64 Taken = 0;
    };
    auto source = std::make_shared<Source>();
    try {
        // Every name resolves alike: the address of "x", less the "x".
        source->Folder = rvxml::confinedFileUrl(DocumentUrl, QStringLiteral("x")).chopped(1);
    } catch (const std::exception &) {
        // No address: nothing is beside it.
    }
    source->Package = std::move(Package);
    source->Server = std::move(Server);
    return [source](const QString &Url) {
        const bool beside = !source->Folder.isEmpty() && Url.startsWith(source->Folder);
        const QString name = beside ? QUrl::fromPercentEncoding(Url.mid(source->Folder.size()).toUtf8()) : Url;
        const auto spent = [&name] {
            return TarnwellError(QStringLiteral("The picture file \"%1\" is not shown: the pictures of this problem "
                                                "may take %2 MB in all, and they have reached it")
                                     .arg(name)
                                     .arg(MaxPictureBytes / (1024 * 1024)));
        };
        if (source->Taken >= MaxPictureBytes)
            throw spent();
        std::optional<QByteArray> data;
        if (source->Package && beside)
            data = source->Package(name);
        if (!data) {
            if (!source->Server)
                throw TarnwellError(source->Package ? QStringLiteral("The package has no picture file \"%1\"").arg(name)
                                                    : QStringLiteral("%1 cannot be downloaded here.").arg(Url));
            data = source->Server(Url);
        }
        // What came counts, also when it does not fit.
        source->Taken += data->size();
        if (source->Taken > MaxPictureBytes)
            throw spent();
        return *data;
    };
}

QString withoutBlanks(QString Text)
{
    Text.remove(QLatin1Char(' '));
    Text.remove(QLatin1Char('\t'));
    return Text;
}

// The input marker's face: a black triangle pointing right at the active
// input, filling its widget. The widget stands in the margin left of the
// input's frame, so the triangle ends before the frame.
class ArrowMarkerFace : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const qreal w = width(), h = height();
        const QPointF points[] = {{1, 2}, {w - 1, h / 2}, {1, h - 2}};
        p.drawPolygon(points, 3);
    }
};

// Resizes of the problem area lay the problem out again.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject *Parent, std::function<void()> OnResize) : QObject(Parent), FOnResize(std::move(OnResize))
    {
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize)
            FOnResize();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FOnResize;
};

// A button of the bar that keeps the keys its click was made with: Print
// with Ctrl held previews, by a click or by Ctrl+Enter or Ctrl+Space. The
// click's own mouse or key event says which keys were held; the
// application's view of the keyboard follows only the events of the window
// system, not a click or a key a script or a test hands the button.
class ClickButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // The keys held at the click being handled; outside one (a click() from
    // code), those held now.
    Qt::KeyboardModifiers ClickModifiers() const
    {
        return FClickModifiers.value_or(QApplication::keyboardModifiers());
    }

protected:
    // Enter, with any key held and the keypad's too, presses the button;
    // it is never left to the page, whose Enter checks.
    static bool enterKey(const QKeyEvent &Key)
    {
        return Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter;
    }
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        clickWith(Event->modifiers(), [&] { QPushButton::mouseReleaseEvent(Event); });
    }
    void keyPressEvent(QKeyEvent *Event) override
    {
        // A window that is not active still hands the keyboard's keys to
        // the control that had them last: a button that does not have the
        // keys (and shows no frame) is pressed by no key of the keyboard.
        // A key a script hands a named button is meant for it.
        if ((enterKey(*Event) || Event->key() == Qt::Key_Space) && Event->spontaneous() && !hasFocus()) {
            Event->accept();
            return;
        }
        if (enterKey(*Event)) {
            Event->accept();
            if (isEnabled())
                clickWith(Event->modifiers(), [this] { click(); });
            return;
        }
        // Space clicks on its release, by which time Ctrl may be up
        // already: the keys held at any time while Space was down count.
        if (Event->key() == Qt::Key_Space && !Event->isAutoRepeat())
            FSpaceModifiers = Event->modifiers() & ~Qt::KeypadModifier;
        else if (FSpaceModifiers)
            *FSpaceModifiers |= Event->modifiers() & ~Qt::KeypadModifier;
        clickWith(Event->modifiers(), [&] { QPushButton::keyPressEvent(Event); });
    }
    void keyReleaseEvent(QKeyEvent *Event) override
    {
        Qt::KeyboardModifiers held = Event->modifiers();
        const bool spaceUp = Event->key() == Qt::Key_Space && !Event->isAutoRepeat();
        if (spaceUp && FSpaceModifiers)
            held |= *std::exchange(FSpaceModifiers, std::nullopt);
        clickWith(held, [&] { QPushButton::keyReleaseEvent(Event); });
    }
    void focusOutEvent(QFocusEvent *Event) override
    {
        FSpaceModifiers.reset();
        QPushButton::focusOutEvent(Event);
    }

private:
    void clickWith(Qt::KeyboardModifiers Modifiers, const std::function<void()> &Handle)
    {
        // The click fires within the event; what it opens may close the
        // panel, and the button with it.
        const QPointer<ClickButton> self(this);
        FClickModifiers = Modifiers & ~Qt::KeypadModifier;
        Handle();
        if (self)
            FClickModifiers.reset();
    }
    std::optional<Qt::KeyboardModifiers> FClickModifiers;
    // While Space is held on the button: the keys held with it.
    std::optional<Qt::KeyboardModifiers> FSpaceModifiers;
};

// A button the keys can press: a push or picture button, a question of the
// test's strip.
bool isButton(const QWidget &Widget)
{
    return qobject_cast<const QAbstractButton *>(&Widget) || qobject_cast<const TNavButton *>(&Widget);
}

// A learning aid's picture button: the keys reach it as they reach the
// bar's buttons, it shows a dotted frame while it holds them, and Enter or
// Space presses it.
class AidButton : public ClickButton {
public:
    using ClickButton::ClickButton;

protected:
    bool event(QEvent *Event) override
    {
        // Enter is the aid's own while it holds the keys, not the page's.
        if (Event->type() == QEvent::ShortcutOverride && enterKey(*static_cast<QKeyEvent *>(Event))) {
            Event->accept();
            return true;
        }
        return ClickButton::event(Event);
    }
    void paintEvent(QPaintEvent *Event) override
    {
        ClickButton::paintEvent(Event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
};

Qt::KeyboardModifiers clickModifiers(const QPushButton *Button)
{
    const auto *b = dynamic_cast<const ClickButton *>(Button);
    return b ? b->ClickModifiers() : QApplication::keyboardModifiers();
}

// The load-error page. A problem area keeps the one it was given: a failed
// load shows it again and clearing the view hides it, where building and
// destroying its widgets was a fair part of a failed load. Its names (the
// ones scripts and the player's own checks find it by) are carried only
// while it is shown, so a hidden page is to them what a removed one was.
class LoadErrorPage : public QWidget {
public:
    explicit LoadErrorPage(QWidget *Area) : QWidget(Area)
    {
        FLabel = new QLabel(
            QStringLiteral("An error occurred while loading this exercise.  Please click below to try loading it "
                           "again. You can also work on other exercises and return to this one later.\r\n\r\nIf "
                           "the exercise does not load after several attempts, please note the date and time you "
                           "are attempting the exercise and report this to your instructor along with the "
                           "assignment name and exercise number."),
            this);
        FLabel->setWordWrap(true);
        FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        FButton = new QPushButton(QStringLiteral("Try Again"), this);
    }

    QPushButton *Button() const { return FButton; }

    // Over the whole area and above everything in it, laid out as a page made
    // now would be; its button last in the window's tab order, where a button
    // made now would stand.
    void Open()
    {
        setObjectName(QStringLiteral("pnlLoadError"));
        FLabel->setObjectName(QStringLiteral("lblLoadError"));
        FButton->setObjectName(QStringLiteral("btnTryAgainLoad"));
        setGeometry(parentWidget()->rect());
        FLabel->setGeometry(10, 10, std::max(100, width() - 20), 85);
        FButton->move(10, 100);
        FButton->adjustSize();
        raise();
        QWidget *last = window()->previousInFocusChain();
        if (last != FButton)
            QWidget::setTabOrder(last, FButton);
        show();
    }

    void Close()
    {
        hide();
        setObjectName(QString());
        FLabel->setObjectName(QString());
        FButton->setObjectName(QString());
    }

    // The page kept in Area, if it was given one.
    static LoadErrorPage *Of(const QWidget *Area)
    {
        for (QObject *child : Area->children())
            if (auto *page = dynamic_cast<LoadErrorPage *>(child))
                return page;
        return nullptr;
    }

    // The page kept in Area, if it is up.
    static LoadErrorPage *ShownIn(const QWidget *Area)
    {
        LoadErrorPage *page = Of(Area);
        return page && !page->isHidden() ? page : nullptr;
    }

private:
    QLabel *FLabel = nullptr;
    QPushButton *FButton = nullptr;
};

} // namespace

// ===========================================================================
// The controller
// ===========================================================================

TZynProblemPanelBase::TZynProblemPanelBase(QWidget *Parent) : QWidget(Parent)
{
    const QScopedValueRollback<bool> constructing(FConstructing, true);
    resize(845, 490);
    FOwnPrompt = std::make_unique<WidgetPrompt>(this);
    FPrompt = FOwnPrompt.get();
    FPrinter = std::make_unique<TZynPrinter>();
    FPrinter->SetPrompt(FPrompt);
    FPrinter->SetParentWidget(this);
    FPrinter->SetPageOrientation(QPageLayout::Landscape);
    FRun = std::make_unique<AssignmentRun>(SystemClock::Instance());
    FRun->SetPrompt(FPrompt);
    FRun->On.ShownProblem = [this] { return FProblem; };
    FRun->On.ShowCurrentItem = [this] { ShowCurrentItem(); };
    FRun->On.StoreShownItem = [this] { return StoreQuestion(); };
    FRun->On.Record = [this](TZynProblem *Problem, int Code) { return OnRecord ? OnRecord(Problem, Code) : true; };
    FRun->On.TestHandedIn = [this] {
        if (OnSubmitTest)
            OnSubmitTest();
    };
    FRun->On.ShowTime = [this](int Seconds) { ShowTime(Seconds); };
    TActiveControlManager::Instance().AddPanel(this);
}

TZynProblemPanelBase::~TZynProblemPanelBase()
{
    TActiveControlManager::Instance().RemovePanel(this);
    delete FSampleWindow.data();
    FPaletteBinding.reset();
    // The problem goes before the widgets it placed in the problem area.
    FProblem = nullptr;
    FOwnedProblem.reset();
    FRun->FreeSlots();
}

void TZynProblemPanelBase::SetOptions(const TZynPanelOptions &Options)
{
    FOptions = Options;
}

void TZynProblemPanelBase::SetPrompt(Prompt *P)
{
    FPrompt = P ? P : FOwnPrompt.get();
    FRun->SetPrompt(FPrompt);
    FPrinter->SetPrompt(FPrompt);
    if (FProblem)
        FProblem->SetPrompt(FPrompt);
    if (FToolPalette)
        FToolPalette->SetPrompt(FPrompt);
}

Prompt &TZynProblemPanelBase::GetPrompt() const
{
    return *FPrompt;
}

void TZynProblemPanelBase::ShowError(const QString &Text)
{
    FPrompt->ShowMessage(PromptKind::Error, Text);
}

void TZynProblemPanelBase::ShowInformation(const QString &Text)
{
    FPrompt->ShowMessage(PromptKind::Information, Text);
}

// --- Problems ---------------------------------------------------------------------

std::unique_ptr<TZynProblem> TZynProblemPanelBase::CreateProblem()
{
    auto problem = std::make_unique<TZynProblem>();
    TZynProblem &p = *problem;
    if (!MathServer.isEmpty())
        p.MathServer = MathServer;
    ZynPlayerSetup::SetupProblem(p);
    p.SetPrompt(FPrompt);
    p.OnGraphHelp = [this](TZynProblem *) { DoGraphHelp(); };
    p.Preview = FPreview;
    p.RandomInitialValues = FRandomInitialValues;
    p.AggressiveRecording = FAggressiveRecording;
    p.PlayerVersion = FVersionText;
    p.SICommaFormatting = FUseSI;
    p.SICommaDecimal = FAltNumberFormat;
    if (FActiveXControl)
        p.AXControl = FActiveXControl;
    p.AssignStyleSheet(GetStyle());
    if (SeparatorWidth > 0)
        p.SeparatorWidth = SeparatorWidth;
    p.OnChange = [this](TZynProblem *) { ProblemChanged(); };
    p.OnLinkClicked = [this](TZynProblem *, const QString &Name, const QString &Text) { DoLinkClicked(Name, Text); };
    p.ReviewFormat = &GetReviewFormat();
    p.OnDetourRequest = [this](TZynProblem *, const QString &Step) { QueueGoToStep(Step); };
    p.OnRecord = [this](TZynProblem *Sender, int Status) {
        ++FRecords;
        return OnRecord ? OnRecord(Sender, Status) : true;
    };
    p.OnUngradedRecord = [this](TZynProblem *Sender) {
        ++FRecords;
        if (OnUngradedRecord)
            OnUngradedRecord(Sender);
    };
    // The last try of a step whose box offers Need Help: what comes of it
    // waits for the student's answer, the try itself is recorded now.
    p.OnTryJudged = [this](TZynProblem *Sender) {
        RecordJudgedTry(*Sender);
        FRecordsAtJudgement = FRecords;
    };
    if (FDownloadedFiles) {
        p.SetDocumentURL(FDocumentURL);
        p.SetFileDownloader(pictureFetcher(FDocumentURL, nullptr, ServerFiles()));
    }
    return problem;
}

void TZynProblemPanelBase::SetProblem(std::unique_ptr<TZynProblem> Problem)
{
    // The palette's binding sees the problem it was made for.
    FPaletteBinding.reset();
    if (FOwnedProblem && FOwnedProblem != Problem)
        ProblemReleased(FOwnedProblem.get());
    FOwnedProblem = std::move(Problem);
    FProblem = FOwnedProblem.get();
    FPrinter->SetProblem(FProblem);
}

void TZynProblemPanelBase::FreeProblem()
{
    FPaletteBinding.reset();
    if (FOwnedProblem)
        ProblemReleased(FOwnedProblem.get());
    FProblem = nullptr;
    FPrinter->SetProblem(nullptr);
    FOwnedProblem.reset();
}

std::unique_ptr<RichStyleSheet> TZynProblemPanelBase::CreateStyle()
{
    return TZynFactory::Global().CreateStyle();
}

const RichStyleSheet &TZynProblemPanelBase::GetStyle()
{
    if (!FStyle)
        FStyle = CreateStyle();
    return *FStyle;
}

TXMLFormat &TZynProblemPanelBase::GetReviewFormat()
{
    if (!FReviewFormat) {
        FReviewFormat = std::make_unique<TXMLFormat>();
        SetReviewDataRules(*FReviewFormat);
    }
    return *FReviewFormat;
}

// --- Options ------------------------------------------------------------------------

void TZynProblemPanelBase::SetPreviewTestItem(bool Value)
{
    FPreview = Value;
    if (FProblem)
        FProblem->Preview = Value;
}

void TZynProblemPanelBase::SetRandomInitialValues(bool Value)
{
    FRandomInitialValues = Value;
    if (FProblem)
        FProblem->RandomInitialValues = Value;
}

void TZynProblemPanelBase::SetAggressiveRecording(bool Value)
{
    FAggressiveRecording = Value;
    if (FProblem)
        FProblem->AggressiveRecording = Value;
}

void TZynProblemPanelBase::SetUseSI(bool Value)
{
    FUseSI = Value;
    if (FProblem)
        FProblem->SICommaFormatting = Value;
}

void TZynProblemPanelBase::SetAltNumberFormat(bool Value)
{
    FAltNumberFormat = Value;
    if (FProblem)
        FProblem->SICommaDecimal = Value;
}

void TZynProblemPanelBase::SetActiveXControl(QObject *Control)
{
    if (!Control)
        return;
    FActiveXControl = Control;
    if (FProblem)
        FProblem->AXControl = Control;
}

// --- Files and packages -----------------------------------------------------------

void TZynProblemPanelBase::ClearPackage()
{
    FPackage.ExerciseEntry.clear();
    FPackage.GuidedEntry.clear();
    FPackage.SampleEntry.clear();
    FCorrelation.clear();
    FBookRef.clear();
    FPackage.Media.clear();
    if (FProblem)
        FProblem->BookRef.clear();
}

void TZynProblemPanelBase::LoadFile(const QString &FileName, bool TestItem, bool Homework)
{
    FLoadError.clear();
    if (!FPrinting) {
        FRun->SetPlayModes(TestItem, Homework);
        FPackage.GuidedInPlace = false;
        FFileName = FileName;
    }
    // A new load starts from a new problem: nothing of the one before (its
    // controls, its callbacks' state) stays behind.
    FreeProblem();
    ClearView();
    SetProblem(CreateProblem());
    FProblem->TestMode = TestItem;
    FProblem->HomeworkMode = Homework;
    PrepareItemProblem(*FProblem);
    ClearPackage();
    FPackageFile.clear();
    try {
        if (!LoadPackage(FileName)) {
            ClearPackage();
            FPackageFile.clear();
            // A downloaded document lies in a temporary file: nothing beside
            // that file is the document's.
            if (FDownloadedFiles)
                FProblem->LoadFromFileApart(FileName);
            else
                FProblem->LoadFromFile(FileName);
        }
    } catch (const std::exception &e) {
        FLoadError = exceptionText(e);
        FreeProblem();
        ShowLoadError();
        return;
    }
    // A guided solution or a sample problem records nothing as a homework
    // item: an author who made one such an item hears of it before a student
    // works it for points that can never be earned. (A test grades what its
    // item holds at the hand-in, whatever the problem's type.)
    if (FItemPrep.Active && FProblem && !FProblem->TestMode
        && (FProblem->ProblemType == zynGuidedSolution || FProblem->ProblemType == zynSampleProblem))
        FProblem->Messages.append(
            QStringLiteral("[Error] %1 records no result: as an assignment item it cannot be graded")
                .arg(FProblem->ProblemType == zynGuidedSolution ? QStringLiteral("a guided solution")
                                                                 : QStringLiteral("a sample problem")));
    DisplayProblem();
}

bool TZynProblemPanelBase::LoadPackage(const QString &FileName)
{
    try {
        // Most files opened are no package: they are told apart without
        // raising.
        const std::unique_ptr<TZipArchive> zip = TZipArchive::TryOpen(FileName);
        if (!zip || zip->Count() < 1 || !ReadManifest(*zip))
            return false;
        FPackageFile = FileName;
        LoadPackageEntry(*zip, FPackage.ExerciseEntry);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TZynProblemPanelBase::ReadManifest(TZipArchive &Zip)
{
    ClearPackage();
    try {
        XmlParser parser; // no DTD, no external entities, no network
        const XmlDocument doc = parser.parse(Zip.Read(QStringLiteral("_manifest.xml")));
        const XmlNode root = doc.documentElement();
        if (!root || !root.nameIs("syrxpackage") ||
            root.attribute(QStringLiteral("type")).compare(QLatin1String("kivx"), Qt::CaseInsensitive) != 0)
            return false;
        for (const XmlNode &n : root.childElements()) {
            if (n.nameIs("file")) {
                const QString type = n.attribute(QStringLiteral("type"));
                const QString name = n.attribute(QStringLiteral("name"));
                QString *target = nullptr;
                if (type.compare(QLatin1String("zynex"), Qt::CaseInsensitive) == 0)
                    target = &FPackage.ExerciseEntry;
                else if (type.compare(QLatin1String("zyngs"), Qt::CaseInsensitive) == 0)
                    target = &FPackage.GuidedEntry;
                else if (type.compare(QLatin1String("zynsp"), Qt::CaseInsensitive) == 0)
                    target = &FPackage.SampleEntry;
                if (target && target->isEmpty())
                    *target = name;
            } else if (n.nameIs("media")) {
                AddMedia(n.attribute(QStringLiteral("content_type")), n.attribute(QStringLiteral("server_name")),
                         n.attribute(QStringLiteral("title")), n.attribute(QStringLiteral("url")));
            } else if (n.nameIs("bookref")) {
                FCorrelation = n.attribute(QStringLiteral("correlation"));
                QString ref = n.attribute(QStringLiteral("bookId")) + QLatin1Char('.') +
                              n.attribute(QStringLiteral("chapterId")) + QLatin1Char('.') +
                              n.attribute(QStringLiteral("sectionId"));
                const QString objective = n.attribute(QStringLiteral("objectiveId"));
                if (!objective.isEmpty())
                    ref += QLatin1Char('.') + objective;
                ref += QLatin1Char('.') + n.attribute(QStringLiteral("exerciseId"));
                FBookRef = ref;
            }
        }
        if (FProblem)
            FProblem->BookRef = FBookRef;
        return true;
    } catch (const std::exception &) {
        ClearPackage();
        return false;
    }
}

void TZynProblemPanelBase::LoadPackageEntry(TZipArchive &Zip, const QString &Entry)
{
    TempFile temp{CreatePrivateTempFile(QStringLiteral(".xml"))};
    Zip.ExtractToFile(Entry, temp.Path);
    FProblem->LoadFromFileApart(temp.Path);
    FProblem->SourceId = Entry;
    FProblem->BookRef = FBookRef;
    PackagePictures(Entry)(*FProblem);
}

std::function<QByteArray(const QString &Url)> TZynProblemPanelBase::ServerFiles() const
{
    return [this](const QString &Url) {
        if (!OnDownloadFile)
            throw TarnwellError(QStringLiteral("%1 cannot be downloaded here.").arg(Url));
        return OnDownloadFile(Url);
    };
}

TZynPackageFiles TZynProblemPanelBase::PackageFiles(const QString &Entry) const
{
    auto zip = std::make_shared<TZipArchive>(FPackageFile);
    const QString folder = Entry.left(Entry.lastIndexOf(QLatin1Char('/')) + 1);
    return [zip, folder](const QString &Name) -> std::optional<QByteArray> {
        const QString entry = folder + Name;
        if (!zip->Contains(entry))
            return std::nullopt;
        return zip->Read(entry);
    };
}

std::function<void(TZynProblem &)> TZynProblemPanelBase::PackagePictures(const QString &Entry) const
{
    // The pictures are named as addresses beside the package's own: its
    // address on the server, or its file named with a host.
    QString url = FDocumentURL;
    if (!FDownloadedFiles || url.isEmpty()) {
        QUrl file = QUrl::fromLocalFile(QFileInfo(FPackageFile).absoluteFilePath());
        file.setHost(QStringLiteral("localhost"));
        url = file.toString(QUrl::FullyEncoded);
    }
    TZynPackageFiles package = PackageFiles(Entry);
    std::function<QByteArray(const QString &)> server = FDownloadedFiles ? ServerFiles() : nullptr;
    return [url, package, server](TZynProblem &Problem) {
        Problem.SetDocumentFolder(QString());
        Problem.SetDocumentURL(url);
        Problem.SetFileDownloader(pictureFetcher(url, package, server));
    };
}

QString TZynProblemPanelBase::ExtractEntry(const QString &Entry)
{
    TZipArchive zip(FPackageFile);
    TempFile temp{CreatePrivateTempFile(QStringLiteral(".xml"))};
    zip.ExtractToFile(Entry, temp.Path);
    return std::exchange(temp.Path, QString());
}

void TZynProblemPanelBase::OpenExercise()
{
    if (FPackage.ExerciseEntry.isEmpty())
        return;
    // A homework item that shows its guided solution in place reads no
    // review data again.
    auto getResults = OnGetResults;
    struct Restore {
        TZynProblemPanelBase *P;
        std::function<QString(int)> Saved;
        ~Restore() { P->OnGetResults = std::move(Saved); }
    } restore{this, std::move(getResults)};
    if (!(HomeworkMode() && FPackage.GuidedInPlace))
        OnGetResults = restore.Saved;
    else
        OnGetResults = nullptr;
    FPackage.GuidedInPlace = false;
    FLoadError.clear();
    try {
        TempFile temp{ExtractEntry(FPackage.ExerciseEntry)};
        FreeProblem();
        ClearView();
        SetProblem(CreateProblem());
        FProblem->TestMode = TestMode();
        FProblem->HomeworkMode = HomeworkMode();
        FProblem->SourceId = FPackage.ExerciseEntry;
        FProblem->LoadFromFileApart(temp.Path);
        FProblem->SourceId = FPackage.ExerciseEntry;
        FProblem->BookRef = FBookRef;
        PackagePictures(FPackage.ExerciseEntry)(*FProblem);
    } catch (const std::exception &e) {
        FLoadError = exceptionText(e);
        FreeProblem();
        ShowLoadError();
        return;
    }
    DisplayProblem();
}

void TZynProblemPanelBase::OpenGuidedSolution()
{
    if (FPackage.GuidedEntry.isEmpty() || FPackage.GuidedInPlace || !FProblem)
        return;
    // The exercise makes way for its guided solution and comes back with
    // new values: work typed into it and not finished is lost, so the
    // student is asked first, as when leaving an unfinished item. A
    // homework item's attempt is recorded below as the student left it.
    if (!FRun->CheckProblemComplete(false))
        return;
    try {
        TempFile temp{ExtractEntry(FPackage.GuidedEntry)};
        FGuidedPictures = PackagePictures(FPackage.GuidedEntry);
        const QScopeGuard forget([this] { FGuidedPictures = nullptr; });
        LoadGuidedSolution(temp.Path);
    } catch (const std::exception &e) {
        ShowError(exceptionText(e));
    }
}

void TZynProblemPanelBase::LoadGuidedSolution(const QString &FileName)
{
    if (!FProblem)
        return;
    TZynProblem &exercise = *FProblem;
    if (HomeworkMode() && exercise.HomeworkReview)
        exercise.ResetAnswers();
    std::unique_ptr<TZynProblem> guided = CreateProblem();
    guided->HomeworkMode = HomeworkMode();
    guided->SourceId = FPackage.GuidedEntry;
    guided->BookRef = exercise.BookRef;
    // A guided solution that cannot be read leaves the exercise as it is.
    if (FDownloadedFiles || FGuidedPictures)
        guided->LoadFromFileApart(FileName);
    else
        guided->LoadFromFile(FileName);
    guided->SourceId = FPackage.GuidedEntry;
    guided->BookRef = exercise.BookRef;
    if (FGuidedPictures)
        FGuidedPictures(*guided);
    guided->ProblemType = zynGuidedSolution;
    guided->ImportExercise(&exercise);
    // The attempt recorded is the one the student worked on: the numbers
    // shown (those the guided solution works with) and the answers given.
    // New numbers come with the way back (Back to Exercise is a similar
    // exercise, drawn and recorded then); an item closed before that is
    // opened again as it was recorded here.
    if (HomeworkMode()) {
        exercise.StoreAnswers();
        exercise.RecordProgress();
    }
    // The exercise goes before the view it was shown in is cleared.
    FPaletteBinding.reset();
    SetProblem(std::move(guided));
    ClearView();
    FPackage.GuidedInPlace = true;
    RefreshVariables();
    DisplayProblem();
}

void TZynProblemPanelBase::OpenSampleProblem(const QString &Title)
{
    if (FPackage.SampleEntry.isEmpty())
        return;
    try {
        TempFile temp{ExtractEntry(FPackage.SampleEntry)};
        FSamplePictures = PackagePictures(FPackage.SampleEntry);
        const QScopeGuard forget([this] { FSamplePictures = nullptr; });
        ShowSampleProblem(temp.Path, Title);
    } catch (const std::exception &e) {
        ShowError(exceptionText(e));
    }
}

void TZynProblemPanelBase::ShowSampleProblem(const QString &FileName, const QString &Title)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TarnwellError(QStringLiteral("Cannot open file \"%1\".").arg(FileName));
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    ShowSampleWindow(buffer, Title);
}

void TZynProblemPanelBase::ShowSampleWindow(QIODevice &Stream, const QString &Title)
{
    if (!FSampleWindow) {
        auto *window = new TfrmZynSample(this);
        window->OnClosed = [this] {
            if (FProblem)
                FProblem->FocusFirstInput();
        };
        FSampleWindow = window;
    }
    TZynProblemPanel &inner = *FSampleWindow->Panel();
    inner.SetPrompt(FPrompt == FOwnPrompt.get() ? nullptr : FPrompt);
    inner.SetUseSI(FUseSI);
    inner.SetAltNumberFormat(FAltNumberFormat);
    inner.SetEnableDiag(FEnableDiag);
    inner.SampleBookRef = FProblem ? FProblem->BookRef : FBookRef;
    inner.SampleSourceId = FPackage.SampleEntry;
    inner.SamplePictures = FSamplePictures;
    // A downloaded sample shows the pictures beside it on the server.
    inner.SetDownloadedFiles(FDownloadedFiles);
    inner.SetDocumentURL(FDocumentURL);
    inner.OnDownloadFile = OnDownloadFile;
    FSampleWindow->SetTitle(Title);
    FSampleWindow->LoadFromStream(Stream);
    FSampleWindow->show();
    FSampleWindow->raise();
    FSampleWindow->activateWindow();
}

void TZynProblemPanelBase::CloseSampleWindow()
{
    if (FSampleWindow && FSampleWindow->isVisible())
        FSampleWindow->close();
}

void TZynProblemPanelBase::LoadFromStream(QIODevice &Stream)
{
    FLoadError.clear();
    FreeProblem();
    ClearView();
    SetProblem(CreateProblem());
    FRun->SetPlayModes(false, false);
    FPackage.GuidedInPlace = false;
    FProblem->TestMode = false;
    FProblem->HomeworkMode = false;
    FProblem->BookRef = SampleBookRef;
    FProblem->SourceId = SampleSourceId;
    try {
        FProblem->LoadFromStream(Stream);
        FProblem->BookRef = SampleBookRef;
        FProblem->SourceId = SampleSourceId;
        if (SamplePictures)
            SamplePictures(*FProblem);
    } catch (const std::exception &e) {
        FLoadError = exceptionText(e);
        FreeProblem();
        ShowLoadError();
        return;
    }
    DisplayProblem();
}

// --- Media ------------------------------------------------------------------------------

void TZynProblemPanelBase::AddMedia(const QString &ContentType, const QString &ServerName, const QString &,
                                    const QString &URL)
{
    const QString key = withoutBlanks(ContentType);
    TZynMediaGroup &group = FPackage.Media[key];
    group.ContentType = key;
    group.Entries.append(QStringLiteral("%1@%2").arg(ServerName, URL));
}

int TZynProblemPanelBase::GetMediaCount(const QString &ContentType) const
{
    const auto it = FPackage.Media.constFind(withoutBlanks(ContentType));
    return it == FPackage.Media.cend() ? 0 : int(it->Entries.size());
}

QString TZynProblemPanelBase::GetMedia(const QString &ContentType, int Index) const
{
    const auto it = FPackage.Media.constFind(withoutBlanks(ContentType));
    if (it == FPackage.Media.cend())
        return {};
    if (Index < 0 || Index >= it->Entries.size())
        throw TarnwellError(QStringLiteral("Media index %1 out of range (%2 media of type \"%3\")")
                                .arg(Index)
                                .arg(it->Entries.size())
                                .arg(it->ContentType));
    return it->Entries.at(Index);
}

// --- Display ------------------------------------------------------------------------------

void TZynProblemPanelBase::DisplayProblem()
{
    if (!FProblem)
        return;
    if (FDownloadedFiles)
        FProblem->SetDocumentFolder(QString());
    QString failure;
    FActiveGraph = nullptr;
    {
        const QScopedValueRollback<bool> displaying(FDisplaying, true);
        TZynProblem &p = *FProblem;
        bool reviewRead = false;
        if (OnGetResults && (TestMode() || HomeworkMode()) && !FReloadingSimilar && !FPackage.GuidedInPlace) {
            QString file;
            try {
                file = OnGetResults(FRun->ReviewDataIndex());
                if (!file.isEmpty()) {
                    reviewRead = true;
                    // Only what the review data's read told counts as its
                    // failure: the document's own load lines (an author's
                    // slip) are no reason to keep the student out.
                    const qsizetype told = p.Messages.size();
                    p.LoadReviewDataFromFile(file);
                    if (!p.Run().ReviewLoaded)
                        for (qsizetype i = told; i < p.Messages.size(); ++i)
                            if (p.Messages[i].startsWith(QLatin1String("[Error] ")))
                                failure = p.Messages[i].mid(8);
                }
            } catch (const std::exception &e) {
                failure = exceptionText(e);
            }
            if (!file.isEmpty())
                QFile::remove(file);
            if (!failure.isEmpty() && !ReviewDataName.isEmpty())
                failure = ReviewDataName + QStringLiteral(": ") + failure;
            if (!failure.isEmpty())
                ShowError(QStringLiteral("Error encountered while attempting to read review data.\r\n") + failure);
        }
        // A homework item with no review data to read (played alone with
        // --homework, or a page that names none) starts as one with empty
        // review data does.
        if (!reviewRead && !FReloadingSimilar && !FPackage.GuidedInPlace)
            p.ChooseHomeworkInitialValues();
        // Shown without its review data, the problem would start over and its
        // next record would overwrite the student's saved work: it is not
        // shown at all then.
        if (failure.isEmpty()) {
            p.Correlation = FCorrelation;
            try {
                p.Display(FProblemArea);
            } catch (const std::exception &e) {
                failure = exceptionText(e);
            }
        }
    }
    if (!failure.isEmpty()) {
        FLoadError = failure;
        FreeProblem();
        ShowLoadError();
        return;
    }
    KeepShownInItem();
    // The view is brought up to date once the owner has heard of the
    // problem (a printout updates no view).
    if (!FPrinting) {
        SetupToolPalette();
        DoProblemLoaded();
    }
}

void TZynProblemPanelBase::RedisplayProblem()
{
    if (!FProblem)
        return;
    if (FDownloadedFiles)
        FProblem->SetDocumentFolder(QString());
    FProblem->Redisplay(FProblemArea);
    SetupToolPalette();
    DoProblemLoaded();
}

void TZynProblemPanelBase::DoProblemLoaded()
{
    if (FProblem && !FPrinting)
        RefreshVariables();
    CloseSampleWindow();
    ProblemDisplayed();
    if (OnProblemLoaded)
        OnProblemLoaded();
    UpdateView();
}

void TZynProblemPanelBase::UpdateView()
{
    if (FConstructing || FDisplaying || FPrinting || FUpdating)
        return;
    const QScopedValueRollback<bool> updating(FUpdating, true);
    try {
        UpdateParts();
        if (FProblem && (FProblem->Run().State == paused || FProblem->Run().State == complete))
            setFocus();
        UpdateGraphPalette();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("The following error occurred during the update process.\r\n") + exceptionText(e));
    }
}

void TZynProblemPanelBase::UpdateParts()
{
    UpdateLayout();
    UpdateButtons();
    UpdateStats();
}

void TZynProblemPanelBase::ProblemChanged()
{
    if (FConstructing || FDisplaying || FPrinting)
        return;
    UpdateButtons();
    RefreshVariables();
}

void TZynProblemPanelBase::ClearView()
{
    setFocus();
    if (!FProblemArea)
        return;
    const QList<QWidget *> children = FProblemArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The form's own parts in the area (the input marker) stay; the
    // load-error page stays hidden for the next failed load.
    for (QWidget *child : children) {
        if (auto *page = dynamic_cast<LoadErrorPage *>(child))
            page->Close();
        else if (!child->property("zynPanelPart").toBool())
            delete child;
    }
}

void TZynProblemPanelBase::ShowLoadError()
{
    ++FLoadFailures;
    if (FProblemArea) {
        ClearView();
        LoadErrorPage *page = LoadErrorPage::Of(FProblemArea);
        if (!page) {
            page = new LoadErrorPage(FProblemArea);
            connect(page->Button(), &QPushButton::clicked, this, &TZynProblemPanelBase::TryAgainClick);
        }
        page->Open();
    }
    if (!FPrinting)
        DoProblemLoaded();
}

bool TZynProblemPanelBase::LoadErrorShown() const
{
    return FProblemArea && LoadErrorPage::ShownIn(FProblemArea);
}

void TZynProblemPanelBase::TryAgainClick()
{
    // The button is part of what the try clears away: the try runs after
    // the click has returned.
    QTimer::singleShot(0, this, [this] { raiseRequest(OnTryAgain); });
}

void TZynProblemPanelBase::Reload()
{
    if (!FPackage.ExerciseEntry.isEmpty() && !FPackageFile.isEmpty())
        OpenExercise();
    else
        LoadFile(FFileName, TestMode(), HomeworkMode());
}

// --- Flows ------------------------------------------------------------------------------

void TZynProblemPanelBase::RecordJudgedTry(TZynProblem &Checked)
{
    // A homework item's try is recorded as leaving the item records it (its
    // progress, posted with the answers and the tries used); what records
    // nothing of its own (an exercise) still keeps the try.
    const int records = FRecords;
    Checked.RecordProgress();
    if (FRecords == records && OnCheckNotRecorded)
        OnCheckNotRecorded(&Checked);
}

void TZynProblemPanelBase::CheckAnswer()
{
    if (!FProblem || FProblem->Busy || FProblem->Checking || (HomeworkMode() && FProblem->HomeworkReview))
        return;
    if (TestMode())
        return;
    TZynProblem &p = *FProblem;
    // The flag falls whatever way the check ends; keys typed while feedback
    // windows are open start no second check.
    const QScopedValueRollback<bool> busy(p.Busy, true);
    const QScopedValueRollback<bool> checking(p.Checking, true);
    // Each judged try is recorded before its feedback is seen: a player that
    // goes down while a box is open has lost nothing of the try.
    const QScopedValueRollback<bool> holding(p.HoldCheckFeedback, true);
    bool judged = false, done = false;
    const int records = FRecords;
    FRecordsAtJudgement = -1;
    try {
        // The same answers checked again use no try: nothing new is judged.
        // An answer that cannot be checked uses none either, but the others
        // were judged with it.
        const bool again = p.ObjectManager->CheckedUnchanged();
        done = p.CheckAnswers();
        // An answer refused before it was judged is no try to record.
        judged = !again && !p.ObjectManager->Refused();
        if (done) {
            FActiveGraph = nullptr;
            p.NextStep();
        }
    } catch (const TarnwellError &e) {
        ShowError(e.message());
    }
    // A try recorded before its box is recorded again when the box changed
    // what comes of it.
    if (judged && FRecords == (FRecordsAtJudgement >= 0 ? FRecordsAtJudgement : records))
        RecordJudgedTry(p);
    try {
        p.ShowHeldFeedback(done);
    } catch (const TarnwellError &e) {
        ShowError(e.message());
    }
    UpdateView();
    // A click on Check Answer left the keys with the panel, where they move
    // nothing; the status line may tell the student to go on with the arrow
    // keys on a graph (the selected drawing, the point): they go there, to
    // the drawing graph used last. An input that asked for the check with
    // Enter keeps them.
    if (FProblem == &p && p.Run().State == waitinginput && hasFocus()) {
        auto *named = dynamic_cast<TZynXYGraphControl *>(p.ObjectManager->GetInstructionControl());
        TZynXYGraphControl *last = FActiveGraph.data();
        if (named && named->DrawingEnabled() && last && last != named && last->DrawingEnabled() && last->isVisible())
            last->setFocus();
        else
            p.FocusInstructionControl();
    }
}

void TZynProblemPanelBase::ShowAnswer()
{
    if (!FProblem)
        return;
    TZynProblem &p = *FProblem;
    try {
        p.ObjectManager->GradeAll();
        // A socratic question whose answer is shown has had its solution:
        // what the solution costs is charged, as when its last try shows it.
        if (p.ProblemType == zynSocraticEx && (p.Run().State == waitinginput || p.Run().State == waitinghint))
            p.ChargeUnhintedQuestion();
        p.FinishInputs();
        FActiveGraph = nullptr;
        p.NextStep();
    } catch (const TarnwellError &e) {
        ShowError(e.message());
    }
    UpdateView();
}

void TZynProblemPanelBase::ShowAllAnswers()
{
    // Step by step as Show Answer goes, until the problem is complete or a
    // step leads nowhere new (a step that names itself, a chain that ends
    // on a hint to choose): never round for ever.
    while (FProblem && FProblem->Run().State != complete) {
        const TZynStep *step = FProblem->Run().CurrentStep;
        const TZynProblemState state = FProblem->Run().State;
        ShowAnswer();
        if (!FProblem || (FProblem->Run().CurrentStep == step && FProblem->Run().State == state))
            break;
    }
}

void TZynProblemPanelBase::CheckAnswerTest()
{
    if (!FProblem)
        return;
    TZynProblem &p = *FProblem;
    if (p.Preview && p.ObjectManager->HasEssay()) {
        ShowInformation(QStringLiteral(
            "Essay questions cannot be checked automatically\n\rClick Show Answer to view a sample answer."));
        return;
    }
    p.ObjectManager->GradeAll();
    // Answers that cannot be checked are neither right nor wrong: the rest
    // is judged and scored without them, and the summary says so.
    const QStringList unchecked = p.ObjectManager->Ungraded();
    const int ungraded = int(unchecked.size());
    const int result = p.ObjectManager->GetCheckResult();
    const bool correct = result == zynRight || (ungraded > 0 && result == zynNotGraded && !p.ObjectManager->AnyWrong());
    QString text = correct ? QStringLiteral("Your input is correct.") : QStringLiteral("Your input is incorrect.");
    if (ungraded > 0 && correct)
        text = QStringLiteral("Your input is correct as far as it can be checked.");
    if (!IsSocratic()) {
        const double score = EarnedShare(p).value_or(0.0) * 100.0;
        text += QStringLiteral("\r\nScore: ") + p.FormatNumber(QStringLiteral("#.--"), score) + QLatin1Char('%');
    }
    if (ungraded > 0)
        text += QStringLiteral("\r\n") + UncheckedAnswersText(unchecked, p.ObjectManager->UngradedUnworkable(), true,
                                                             p.ObjectManager->UngradedUnreachable());
    if (correct)
        ShowInformation(text);
    else
        ShowError(text);
}

void TZynProblemPanelBase::SimilarExercise()
{
    if (!FProblem && FFileName.isEmpty())
        return;
    {
        const QScopedValueRollback<bool> reloading(FReloadingSimilar, true);
        // The reload makes a new problem; the values it draws are new.
        Reload();
    }
    if (!FProblem)
        return;
    TZynProblem &p = *FProblem;
    p.ReviewMode = false;
    p.HomeworkReview = false;
    p.SetUsingInitialValues(zynRandomValues);
    TZynRunState run = p.Run();
    run.Attempted = true;
    if (HomeworkMode()) {
        // Recorded as a new attempt that is not all correct yet.
        run.AllCorrect = false;
        p.RestoreRun(run);
        p.RecordProgress();
        run = p.Run();
        run.AllCorrect = true;
    }
    p.RestoreRun(run);
    UpdateView();
}

void TZynProblemPanelBase::StartOver()
{
    if (!FProblem)
        return;
    setFocus();
    try {
        FProblem->Reset();
    } catch (const TarnwellError &e) {
        ShowError(e.message());
    }
    UpdateView();
}

bool TZynProblemPanelBase::CanCheckAnswer() const
{
    return FProblem && FProblem->AllAnswered();
}

bool TZynProblemPanelBase::CanStartOver() const
{
    if (!FProblem || !FProblem->ObjectManager)
        return false;
    if (FProblem->ObjectManager->AnyAnswered())
        return true;
    // Start Over takes the whole problem back to its start: an answer an
    // earlier step settled, whose places went with that step, is work to
    // start over from as well.
    const std::vector<TZynNamedObject *> objects = FProblem->GetObjects();
    return std::any_of(objects.begin(), objects.end(), [](TZynNamedObject *Object) { return Object->IsFinished(); });
}

bool TZynProblemPanelBase::IsSocratic() const
{
    return FProblem && FProblem->ProblemType == zynSocraticEx;
}

int TZynProblemPanelBase::GetPointsRemaining() const
{
    return FProblem ? FProblem->GetSocraticScore() : 0;
}

QString TZynProblemPanelBase::GetCompletionMessage() const
{
    // The red marks are reached by the keys as well as by the mouse.
    const auto keys = [this](const QString &Sentence) {
        return anyWrongMark(FProblem) ? Sentence + QStringLiteral(" (Ctrl+Tab: next incorrect answer)") : Sentence;
    };
    if (!FProblem)
        return {};
    const TZynProblem &p = *FProblem;
    const bool table = p.ObjectManager && p.ObjectManager->HasAccountingTable();
    // A finished problem none of whose answers could be judged (an author's
    // slip) is left for the teacher, never all right: as its record says in
    // a list, else as the problem itself says (played alone).
    if (p.Run().State == complete && !TestMode()) {
        const TZynExerciseInfo *item = Assignment().CurrentItem();
        const QString left = item ? item->LeftForTeacher : ::LeftForTeacher(*FProblem);
        if (!left.isEmpty())
            return QStringLiteral("The exercise is complete. Left for the teacher: ") + left;
    }
    if (p.Run().AllCorrect || !p.Run().AnswersShown)
        return QStringLiteral("The exercise is complete.");
    if (p.ReviewMode) {
        if (p.ObjectManager && p.ObjectManager->HasEssay())
            return QStringLiteral("Click Show Sample Answer to view a possible answer for this essay question.");
        if (table)
            return keys(QStringLiteral("Roll your mouse over the cells with red arrows to see incorrect answers."));
        return keys(QStringLiteral("Roll your mouse over any red indicators above to see incorrect answers."));
    }
    if (table)
        return keys(QStringLiteral(
            "This question is complete. Roll your mouse over the cells with red arrows to see incorrect answers."));
    return keys(
        QStringLiteral("The exercise is complete. Roll your mouse over any red indicators to see incorrect answers."));
}

QString TZynProblemPanelBase::StatusText() const
{
    if (!FProblem || FProblem->ReviewMode)
        return GetCompletionMessage();
    TZynProblem &p = *FProblem;
    if (HomeworkMode() && p.HomeworkReview && p.Run().State != complete)
        return QStringLiteral("This exercise has not been completed.");
    switch (p.Run().State) {
    case notstarted: return {};
    case waitinginput: return p.GetInstructions();
    case paused: return QStringLiteral("Click Continue to see more. (Enter: Continue)");
    case complete: return GetCompletionMessage();
    case waitinghint: return QStringLiteral("Please select a hint to continue.");
    }
    return {};
}

// --- Socratic hints -------------------------------------------------------------------

QList<TZynSocraticHint *> TZynProblemPanelBase::OfferedHints() const
{
    QList<TZynSocraticHint *> hints;
    if (!FProblem || FProblem->Run().State != waitinghint || !FProblem->Run().CurrentStep)
        return hints;
    for (TZynSocraticHint *hint : FProblem->Run().CurrentStep->Socratic().OfferedHints())
        hints.append(hint);
    return hints;
}

void TZynProblemPanelBase::ChooseHint(TZynSocraticHint *Hint)
{
    if (!Hint || !FProblem)
        return;
    TZynProblem &p = *FProblem;
    try {
        if (Hint->Nav == QLatin1String("<restart>")) {
            if (p.ConfirmHint(RestartConfirmationBody(), 0) != 1)
                return;
            RestartWithNewNumbers();
            return;
        }
        const int cost = Hint->GetCost();
        if (cost > 0 && p.ConfirmHint(HintConfirmationBody(Hint->GetText(), cost), 0) != 1)
            return;
        Hint->Select();
        if (Hint->Link)
            DoLinkClicked(Hint->Nav, Hint->GetSummary());
    } catch (const TarnwellError &e) {
        ShowError(e.message());
    }
    UpdateView();
}

void TZynProblemPanelBase::RestartWithNewNumbers()
{
    TZynProblem &p = *FProblem;
    p.PointMultiplier = 0.5;
    p.ClearSocPoints();
    p.ResetSocPoints();
    // New numbers for half the points: nothing the hints cost before, a
    // start over's included, is held against them.
    TZynRunState run = p.Run();
    run.SocSpentBefore = 0;
    p.RestoreRun(run);
    p.ResetAnswers();
    p.AddSocStepReview(QStringLiteral("<restart>"));
    // The problem runs again from its first step with the values just drawn.
    p.Reset();
    UpdateView();
}

bool TZynProblemPanelBase::SubmitGrade(double Grade)
{
    if (!OnEssayGrade || !OnEssayGrade(Grade))
        return false;
    // The summary counts the new grade; the hand-in stays as it was.
    const TZynReviewSummary kept = FRun->ReviewSummary();
    FRun->BuildReviewSummary(kept.HandInTime, kept.TimeSpent);
    UpdateView();
    return true;
}

void TZynProblemPanelBase::QueueGoToStep(const QString &StepName)
{
    FGoToStep = StepName;
    QTimer::singleShot(0, this, &TZynProblemPanelBase::RunDeferredGoToStep);
}

void TZynProblemPanelBase::RunDeferredGoToStep()
{
    if (!FProblem)
        return;
    try {
        FProblem->StartDetour(FGoToStep);
    } catch (const TarnwellError &e) {
        ShowError(e.message());
    }
    UpdateView();
}

// --- Requests ----------------------------------------------------------------------------

void TZynProblemPanelBase::DoLinkClicked(const QString &Name, const QString &Text)
{
    if (OnLinkClicked)
        OnLinkClicked(Name, Text);
    else
        ShowLinkRequested(Name, Text);
}

void TZynProblemPanelBase::ShowLinkRequested(const QString &Name, const QString &Text)
{
    ShowInformation(QStringLiteral("External link \"%1\" requested\r\n%2").arg(Name, Text));
}

void TZynProblemPanelBase::DoLearningAide(const QString &Name)
{
    raiseRequest(OnLearningAid, Name);
}

void TZynProblemPanelBase::DoPaletteHelp()
{
    raiseRequest(OnPaletteHelp);
}

void TZynProblemPanelBase::DoGraphHelp()
{
    raiseRequest(OnGraphHelp);
}

void TZynProblemPanelBase::DoDone()
{
    raiseRequest(OnDone);
}

void TZynProblemPanelBase::DoNextExercise()
{
    raiseRequest(OnNextExercise);
}

void TZynProblemPanelBase::DoPreviousExercise()
{
    raiseRequest(OnPreviousExercise);
}

void TZynProblemPanelBase::DoSubmitHomework()
{
    raiseRequest(OnSubmitHomework);
}

void TZynProblemPanelBase::NavigatorClick(int Button, int Item)
{
    raiseRequest(OnNavigatorClick, Button, Item);
}

// --- Palettes ------------------------------------------------------------------------------

void TZynProblemPanelBase::UpdateGraphPalette()
{
    if (FPrinting)
        return;
    // The graph the student last drew on while it is still drawn on in this
    // panel, else the one the problem offers; none in review.
    TZynXYGraphControl *control = nullptr;
    if (FProblem && !FProblem->ReviewMode) {
        control = FActiveGraph;
        if (control && !(control->DrawingEnabled() && isAncestorOf(control)))
            control = nullptr;
        if (!control)
            control = dynamic_cast<TZynXYGraphControl *>(FProblem->GetActiveGraphControl());
    }
    if (!control || !control->isVisible()) {
        if (FGraphPaletteBinding)
            FGraphPaletteBinding->Bind(nullptr);
        if (FGraphPalette)
            FGraphPalette->hide();
        return;
    }
    if (!FGraphPalette) {
        FGraphPalette = CreateGraphPalette();
        if (!FGraphPalette)
            return;
        FGraphPaletteBinding = std::make_unique<TZynGraphPaletteAdapter>(*FGraphPalette);
    }
    if (FGraphPaletteBinding->Control() != control)
        FGraphPaletteBinding->Bind(control);
    // Its Help asks the page for the graph's help.
    FGraphPalette->OnHelp = [this] { DoGraphHelp(); };
    FGraphPalette->show();
}

void TZynProblemPanelBase::SetActiveGraph(TZynXYGraphControl *Control)
{
    TZynXYGraphControl *kept = Control && Control->DrawingEnabled() ? Control : nullptr;
    if (kept == FActiveGraph)
        return;
    // QPointer forgets a graph that is freed.
    FActiveGraph = kept;
    UpdateGraphPalette();
}

TZynXYGraphControl *TZynProblemPanelBase::ActiveGraph() const
{
    return FActiveGraph;
}

TfrmGraphPalette *TZynProblemPanelBase::GraphPalette() const
{
    return FGraphPalette;
}

void TZynProblemPanelBase::SetupToolPalette()
{
    if (!FToolPalette)
        return;
    FPaletteBinding.reset();
    FToolPalette->SetPrompt(FPrompt);
    FToolPalette->SetEditor(nullptr);
    TZynProblem *p = FProblem;
    if (p && (p->ShowToolButtons || (p->ObjectManager && p->ObjectManager->HasEssay()))) {
        // Built only for a palette that shows: drawing the buttons' faces
        // loads fonts, which a problem without the palette never needs.
        FToolPalette->BuildDefaultButtons();
        FToolPalette->SetPanelMode(TestMode());
        if (!p->ToolButtonList().isEmpty())
            FToolPalette->BuildButtons(p->ToolButtonList());
        FToolPalette->UpdateButtons();
        FToolPalette->show();
        FPaletteBinding = std::make_unique<TZynPaletteBinding>(*FToolPalette, *p);
    } else {
        FToolPalette->hide();
    }
}

void TZynProblemPanelBase::UpdateToolPalette()
{
    if (!FToolPalette)
        return;
    if (!FProblem || !FProblem->ObjectManager || !FProblem->ObjectManager->HasEssay() || !FPaletteBinding) {
        if (!(FProblem && FProblem->ShowToolButtons))
            FToolPalette->hide();
        return;
    }
    FToolPalette->show();
    // While a graph is drawn on, help belongs to the graph palette.
    FToolPalette->SetHelpEnabled(!FProblem->GetActiveGraphControl());
    // Only a control of this panel binds the palette.
    QWidget *active = TActiveControlManager::GetActiveControl();
    if (active && !isAncestorOf(active))
        active = nullptr;
    FPaletteBinding->Update(active);
}

void TZynProblemPanelBase::ActiveControlChanged()
{
    ++FFocusChanges;
    // The graph palette follows the graph the student drew on last: a graph
    // taking the focus with drawing on is remembered; the remembered one
    // with its drawing switched off is let go.
    QWidget *active = TActiveControlManager::GetActiveControl();
    auto *graph = active && isAncestorOf(active) ? dynamic_cast<TZynXYGraphControl *>(active) : nullptr;
    if (graph && graph->DrawingEnabled())
        SetActiveGraph(graph);
    else if (graph && graph == FActiveGraph)
        SetActiveGraph(nullptr);
    UpdateToolPalette();
    UpdateStatusLine();
    // A control the pointer is pressing took the keys where the student
    // sees it: the page does not move under the pointer.
    if (QApplication::mouseButtons() == Qt::NoButton)
        ShowControlWithKeys();
}

void TZynProblemPanelBase::ShowControlWithKeys()
{
    // The window's focus: also while the window manager has yet to make
    // the window active.
    QWidget *keys = window()->focusWidget();
    if (!keys || !isAncestorOf(keys) || !keys->isVisible())
        return;
    // From the innermost view out: a view that scrolls shows the control,
    // then the view that holds that view shows it in turn.
    QWidget *shown = keys;
    for (QWidget *w = keys->parentWidget(); w && w != this; w = w->parentWidget()) {
        auto *view = qobject_cast<RichView *>(w);
        if (!view || !view->viewport()->isAncestorOf(shown))
            continue;
        const int height = view->viewport()->height();
        if (view->scrollMaximum(Qt::Vertical) > 0 && height > 0) {
            const QRect at(shown->mapTo(view->viewport(), QPoint(0, 0)), shown->size());
            const int margin = std::min(8, std::max(0, (height - at.height()) / 2));
            int by = 0;
            // A control taller than the view is shown from its top when
            // none of it is in view.
            if (at.height() + 2 * margin > height) {
                if (at.bottom() < 0 || at.top() >= height)
                    by = at.top() - margin;
            } else if (at.top() < margin) {
                by = at.top() - margin;
            } else if (at.bottom() > height - 1 - margin)
                by = at.bottom() - (height - 1 - margin);
            if (by != 0)
                view->scrollTo(view->verticalPosition() + by);
        }
        shown = view;
    }
}

// ===========================================================================
// The form
// ===========================================================================

namespace {

QWidget *namedPanel(const char *Name, QWidget *Parent)
{
    auto *w = new QWidget(Parent);
    w->setObjectName(QLatin1String(Name));
    return w;
}

// A bar button takes its size (its caption's, at least 90 by 30) when it is
// first placed: sizing one polishes it and measures its caption, and most
// of the bar's buttons are never shown.
void sizeBarButton(QPushButton *Button)
{
    static const char *const sized = "barButtonSized";
    if (Button->property(sized).toBool())
        return;
    Button->setProperty(sized, true);
    Button->adjustSize();
    Button->resize(std::max(90, Button->width()), 30);
}

// A hint's button caption: its text, and its price when it has one.
QString hintCaption(const TZynSocraticHint &Hint)
{
    const int cost = Hint.GetCost();
    return cost > 0 ? QStringLiteral("%1 (%2 points)").arg(Hint.GetText()).arg(cost) : Hint.GetText();
}

} // namespace

class TZynProblemPanel::TitleBarHold {
public:
    explicit TitleBarHold(TZynProblemPanel &Panel) : FPanel(Panel) { ++FPanel.FTitleBarHolds; }
    ~TitleBarHold()
    {
        if (--FPanel.FTitleBarHolds == 0 && std::exchange(FPanel.FTitleBarDue, false))
            FPanel.pnlTopResize();
    }
    TitleBarHold(const TitleBarHold &) = delete;
    TitleBarHold &operator=(const TitleBarHold &) = delete;

private:
    TZynProblemPanel &FPanel;
};

TZynProblemPanel::TZynProblemPanel(QWidget *Parent) : TZynProblemPanelBase(Parent)
{
    setObjectName(QStringLiteral("ZynProblemPanel"));
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlTop = namedPanel("pnlTop", this);
    pnlTop->setFixedHeight(38);
    lblBanner = new QLabel(QStringLiteral("Users Name"), pnlTop);
    lblBanner->setObjectName(QStringLiteral("lblBanner"));
    lblBanner->move(10, 10);
    lblCompleted = new QLabel(pnlTop);
    lblCompleted->setObjectName(QStringLiteral("lblCompleted"));
    lblCompleted->hide();
    lblCurQuestion = new QLabel(QStringLiteral("99 of 99"), pnlTop);
    lblCurQuestion->setObjectName(QStringLiteral("lblCurQuestion"));
    lblCurQuestion->hide();
    lblStats = new QLabel(pnlTop);
    lblStats->setObjectName(QStringLiteral("lblStats"));
    lblStats->hide();
    imgCorrect = new QLabel(pnlTop);
    imgCorrect->setObjectName(QStringLiteral("imgCorrect"));
    imgCorrect->setFixedSize(23, 23);
    imgCorrect->hide();
    btnSubmitHomework = new QPushButton(QStringLiteral("Submit Homework"), pnlTop);
    btnSubmitHomework->setObjectName(QStringLiteral("btnSubmitHomework"));
    btnSubmitHomework->hide();
    connect(btnSubmitHomework, &QPushButton::clicked, this, [this] { DoSubmitHomework(); });
    outer->addWidget(pnlTop);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    pnlLeft = namedPanel("pnlLeft", this);
    pnlLeft->setFixedWidth(15);
    pnlLeft->hide();
    middle->addWidget(pnlLeft);
    pnlMainFrame = namedPanel("pnlMainFrame", this);
    auto *frame = new QVBoxLayout(pnlMainFrame);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    pnlMain = namedPanel("pnlMain", pnlMainFrame);
    frame->addWidget(pnlMain, 1);
    // The socratic hint choice, below the problem while it waits for a hint.
    pnlHints = namedPanel("pnlHints", pnlMainFrame);
    auto *hints = new QVBoxLayout(pnlHints);
    hints->setContentsMargins(10, 4, 10, 4);
    lblHints = new QLabel(QStringLiteral("Hints:"), pnlHints);
    lblHints->setObjectName(QStringLiteral("lblHints"));
    hints->addWidget(lblHints);
    pnlHints->hide();
    frame->addWidget(pnlHints);
    pnlBottomWhite = namedPanel("pnlBottomWhite", pnlMainFrame);
    pnlBottomWhite->setFixedHeight(18);
    auto *status = new QHBoxLayout(pnlBottomWhite);
    status->setContentsMargins(10, 0, 10, 0);
    lblStatus = new QLabel(pnlBottomWhite);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // A long status line is cut at the window's edge; it never holds the
    // window wider than the student makes it.
    lblStatus->setMinimumWidth(1);
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(lblStatus, 1);
    frame->addWidget(pnlBottomWhite);
    middle->addWidget(pnlMainFrame, 1);
    pnlRight = namedPanel("pnlRight", this);
    pnlRight->setFixedWidth(65);
    middle->addWidget(pnlRight);
    outer->addLayout(middle, 1);

    pnlNavigation = namedPanel("pnlNavigation", this);
    pnlNavigation->setFixedHeight(47);
    outer->addWidget(pnlNavigation);
    pnlArrowNav = namedPanel("pnlArrowNav", pnlNavigation);
    btnExArrowLeft = new QPushButton(QStringLiteral("<"), pnlArrowNav);
    btnExArrowLeft->setObjectName(QStringLiteral("btnExArrowLeft"));
    btnExArrowLeft->setFixedSize(24, 24);
    lblCurrentEx1 = new QLabel(pnlArrowNav);
    lblCurrentEx1->setObjectName(QStringLiteral("lblCurrentEx1"));
    btnExArrowRight = new QPushButton(QStringLiteral(">"), pnlArrowNav);
    btnExArrowRight->setObjectName(QStringLiteral("btnExArrowRight"));
    btnExArrowRight->setFixedSize(24, 24);
    imgClock = new QLabel(pnlNavigation);
    imgClock->setObjectName(QStringLiteral("imgClock"));
    imgClock->setGeometry(15, 14, 16, 16);
    imgClock->setPixmap(ClockIcon());
    imgClock->hide();
    for (QPushButton *b : {btnSubmitHomework, btnExArrowLeft, btnExArrowRight}) {
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(true);
    }
    connect(btnExArrowLeft, &QPushButton::clicked, this, [this] { DoPreviousExercise(); });
    connect(btnExArrowRight, &QPushButton::clicked, this, [this] { DoNextExercise(); });
    pnlArrowNav->hide();

    pnlGradeEssay = namedPanel("pnlGradeEssay", pnlTop);
    auto *grade = new QHBoxLayout(pnlGradeEssay);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Grade:"), pnlGradeEssay));
    edtGradePoints = new QLineEdit(pnlGradeEssay);
    edtGradePoints->setObjectName(QStringLiteral("edtGradePoints"));
    edtGradePoints->setFixedWidth(50);
    grade->addWidget(edtGradePoints);
    lblGradeMaxPoints = new QLabel(QStringLiteral("of 100 points"), pnlGradeEssay);
    lblGradeMaxPoints->setObjectName(QStringLiteral("lblGradeMaxPoints"));
    grade->addWidget(lblGradeMaxPoints);
    connect(edtGradePoints, &QLineEdit::returnPressed, this, [this] { SubmitGradeClick(); });
    pnlGradeEssay->hide();
    pnlArrowMarker = namedPanel("pnlArrowMarker", pnlMain);
    // The marker stands in the gap left of the active input's frame and
    // no wider, so that it never reaches into the frame.
    pnlArrowMarker->setFixedSize(MarkerGap - 1, 14);
    pnlArrowMarker->setProperty("zynPanelPart", true);
    auto *arrow = new ArrowMarkerFace(pnlArrowMarker);
    arrow->setGeometry(0, 0, pnlArrowMarker->width(), pnlArrowMarker->height());
    pnlArrowMarker->hide();

    btnCheckAnswer = barButton("btnCheckAnswer", QStringLiteral("Check Answer"));
    btnContinue = barButton("btnContinue", QStringLiteral("Continue"));
    btnStartOver = barButton("btnStartOver", QStringLiteral("Start Over"));
    btnSimilarExercise = barButton("btnSimilarExercise", QStringLiteral("Similar Exercise"));
    btnTryAgain = barButton("btnTryAgain", QStringLiteral("Try Again"));
    btnBackToEx = barButton("btnBackToEx", QStringLiteral("Back to Exercise"));
    btnDone = barButton("btnDone", QStringLiteral("Done"));
    btnSubmitTest = barButton("btnSubmitTest", QStringLiteral("Submit Test"));
    btnReviewTest = barButton("btnReviewTest", QStringLiteral("Review Test"));
    btnPrintSummary = barButton("btnPrintSummary", QStringLiteral("Print Summary"));
    btnCheckAnswerTest = barButton("btnCheckAnswerTest", QStringLiteral("Check Answer"));
    btnReload = barButton("btnReload", QStringLiteral("Reload"));
    btnShowAnswer = barButton("btnShowAnswer", QStringLiteral("Show Answer"));
    btnPrint = barButton("btnPrint", QStringLiteral("Print"));
    btnPrintQuestionPreview = barButton("btnPrintQuestionPreview", QStringLiteral("Print Question"));
    btnShowSampleAnswer = barButton("btnShowSampleAnswer", QStringLiteral("Show Sample Answer"));
    btnSubmitGrade = barButton("btnSubmitGrade", QStringLiteral("Submit Grade"));

    connect(btnCheckAnswer, &QPushButton::clicked, this, [this] { CheckAnswer(); });
    connect(btnContinue, &QPushButton::clicked, this, [this] { CheckAnswer(); });
    // The button starts the problem over as the page's StartOver does: back
    // at its first step with every answer gone, not the step shown emptied
    // beside the earlier steps' answers.
    connect(btnStartOver, &QPushButton::clicked, this, [this] { StartOver(); });
    for (QPushButton *b : {btnSimilarExercise, btnTryAgain, btnBackToEx})
        connect(b, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { SimilarExercise(); }); });
    connect(btnDone, &QPushButton::clicked, this, [this] { DoDone(); });
    connect(btnSubmitTest, &QPushButton::clicked, this, [this] { SubmitTest(); });
    connect(btnReviewTest, &QPushButton::clicked, this, [this] { ReviewTest(); });
    connect(btnShowAnswer, &QPushButton::clicked, this, [this] {
        if (PreviewTestItem() && Problem() && Problem()->ObjectManager->HasEssay())
            ShowSampleAnswer();
        else
            ShowAnswer();
    });
    connect(btnShowSampleAnswer, &QPushButton::clicked, this, [this] { ShowSampleAnswer(); });
    connect(btnCheckAnswerTest, &QPushButton::clicked, this, [this] { CheckAnswerTest(); });
    connect(btnSubmitGrade, &QPushButton::clicked, this, [this] { SubmitGradeClick(); });
    connect(btnReload, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { Reload(); }); });
    connect(btnPrintSummary, &QPushButton::clicked, this, [this] { DoLearningAide(QStringLiteral("printsummary")); });
    for (QPushButton *b : {btnPrint, btnPrintQuestionPreview})
        connect(b, &QPushButton::clicked, this,
                [this, b] { LearningAidClick(QStringLiteral("print"), clickModifiers(b)); });

    btnLAGuidedSoln = aidButton("btnLAGuidedSoln", QStringLiteral("Guided Solution"), QStringLiteral("guidedsolution"));
    btnLASample = aidButton("btnLASample", QStringLiteral("Teach Me"), QStringLiteral("sampleproblem"));
    btnLAVideo = aidButton("btnLAVideo", QStringLiteral("Video"), QStringLiteral("video"));
    btnLAAnim = aidButton("btnLAAnim", QStringLiteral("Animation"), QStringLiteral("animation"));
    btnLAText = aidButton("btnLAText", QStringLiteral("eText"), QStringLiteral("text"));
    btnLAMail = aidButton("btnLAMail", QStringLiteral("Ask my instructor"), QStringLiteral("mail"));
    btnLAPrint = aidButton("btnLAPrint", QStringLiteral("Print"), QStringLiteral("print"));
    btnLAGrapher = aidButton("btnLAGrapher", QStringLiteral("Grapher"), QStringLiteral("sagrapher"));
    btnLAFastTrack = aidButton("btnLAFastTrack", QStringLiteral("Fast Track"), QStringLiteral("fasttrack"));

    SetProblemArea(pnlMain);
    pnlMain->installEventFilter(new ResizeWatcher(this, [this] {
        if (Problem() && Problem()->Panel() == pnlMain)
            Problem()->UpdateLayout();
        if (LoadErrorPage *page = LoadErrorPage::ShownIn(pnlMain))
            page->setGeometry(pnlMain->rect());
    }));
    pnlNavigation->installEventFilter(new ResizeWatcher(this, [this] { pnlNavigationResize(); }));
    pnlTop->installEventFilter(new ResizeWatcher(this, [this] { pnlTopResize(); }));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mniPopupPrefs = PopupMenu1->addAction(QStringLiteral("Preferences"));
    mniPopupPrefs->setObjectName(QStringLiteral("mniPopupPrefs"));
    mniShowVariables = PopupMenu1->addAction(QStringLiteral("Show Variables"));
    mniShowVariables->setObjectName(QStringLiteral("mniShowVariables"));
    mniSeparator = PopupMenu1->addSeparator();
    mniAbout = PopupMenu1->addAction(QStringLiteral("About"));
    mniAbout->setObjectName(QStringLiteral("About1"));
    connect(mniPopupPrefs, &QAction::triggered, this, [this] { ShowPreferences(); });
    connect(mniShowVariables, &QAction::triggered, this, [this] { ShowVariables(); });
    connect(mniAbout, &QAction::triggered, this, [this] {
        About1Click(QApplication::keyboardModifiers(), FRightShift);
    });

    FToolPalette = CreateToolPalette();
    SetEnableDiag(false);
    UpdateView();
}

TZynProblemPanel::~TZynProblemPanel()
{
    // The grapher window is the panel's, though it is a window of its own.
    delete FGrapherWindow.data();
}

QPushButton *TZynProblemPanel::barButton(const char *Name, const QString &Caption)
{
    auto *b = new ClickButton(Caption, pnlNavigation);
    b->setObjectName(QLatin1String(Name));
    // The keys reach it (F6, Tab in the bar) and press it with Enter or
    // Space; a click leaves them in the answer.
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoDefault(true);
    b->hide();
    FBarButtons.append(b);
    return b;
}

QPushButton *TZynProblemPanel::aidButton(const char *Name, const QString &Hint, const QString &AidName)
{
    // A picture face; the hint names the aid, for the mouse and the keys.
    auto *b = new AidButton(pnlNavigation);
    b->setObjectName(QLatin1String(Name));
    b->setIcon(LearningAidIcon(AidName, QSize(20, 20)));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(Hint);
    b->setAccessibleName(Hint);
    b->setProperty("aidName", AidName);
    b->setFocusPolicy(Qt::TabFocus);
    b->setFixedSize(33, 28);
    b->hide();
    connect(b, &QPushButton::clicked, this,
            [this, b, AidName] { LearningAidClick(AidName, b->ClickModifiers()); });
    FAidButtons.append(b);
    return b;
}

std::unique_ptr<TZynProblem> TZynProblemPanel::CreateProblem()
{
    std::unique_ptr<TZynProblem> problem = TZynProblemPanelBase::CreateProblem();
    TZynProblem &p = *problem;
    p.InputMarker = pnlArrowMarker;
    // Enter in an answer checks once the key has been handled.
    p.OnCheckAnswer = [this](QWidget *) {
        if (!FModifiedEnter)
            QTimer::singleShot(0, this, [this] { CheckAnswer(); });
    };
    p.ShowToolButtons = false;
    p.FrameSeparators = true;
    p.MarkerGap = MarkerGap;
    p.InActiveBorderColor = 0xD5BDC3; // RGB (195, 189, 213)
    return problem;
}

TfrmGraphPalette *TZynProblemPanel::CreateGraphPalette()
{
    // In the palette column beside the problem: it moves, resizes and
    // minimises with the panel's window and never covers the problem.
    auto *palette = new TfrmGraphPalette(&GetPrompt(), pnlRight);
    palette->move(0, 10);
    palette->hide();
    return palette;
}

void TZynProblemPanel::UpdateGraphPalette()
{
    TZynProblemPanelBase::UpdateGraphPalette();
    const bool both = FToolPalette && !FToolPalette->isHidden() && FGraphPalette && !FGraphPalette->isHidden();
    if (FToolPalette)
        FToolPalette->move(FToolPalette->x(), 10);
    if (FGraphPalette)
        FGraphPalette->move(FGraphPalette->x(), both ? FToolPalette->height() + 15 : 10);
    UpdateMinimumSize();
}

TfrmToolPalette *TZynProblemPanel::CreateToolPalette()
{
    auto *palette = new TfrmToolPalette(pnlRight);
    palette->move(0, 10);
    palette->OnHelp = [this](TfrmToolPalette &) { DoPaletteHelp(); };
    palette->hide();
    return palette;
}

void TZynProblemPanel::UpdateParts()
{
    const TitleBarHold hold(*this);
    TZynProblemPanelBase::UpdateParts();
}

void TZynProblemPanel::UpdateLayout()
{
    const TitleBarHold hold(*this);
    LayoutLearningAids();
    UpdateTitleBar();
    lblBanner->setText(Options().BannerTitle);
    if (TestMode() && HasItemSlots()) {
        if (CurIndex() < 0) {
            for (QWidget *w : std::initializer_list<QWidget *>{FNavigator, lblCompleted, lblCurQuestion, lblStats})
                if (w)
                    w->hide();
        } else if (FNavigator) {
            FNavigator->show();
        }
    } else if (!TestMode()) {
        if (FNavigator)
            FNavigator->hide();
        if (!IsHomeworkHandedIn() || Options().Recording)
            imgCorrect->hide();
        ShowTime(-1);
        lblCurQuestion->setVisible(HasItemSlots());
    }
    pnlArrowNav->setVisible(Options().ArrowNavigation);
    LayoutArrowNav();
    if (FNavigator && !FNavigator->isHidden()) {
        FNavigator->SetCurrent(CurIndex());
        pnlNavigationResize();
    }
    pnlTopResize();
}

TfrmLedraTestNav *TZynProblemPanel::Navigator() const
{
    return FNavigator;
}

void TZynProblemPanel::UpdateNavigator()
{
    if (!TestMode()) {
        if (FNavigator) {
            FNavigator->hide();
            FNavigator->deleteLater();
            FNavigator = nullptr;
        }
        return;
    }
    if (!FNavigator) {
        auto *nav = new TfrmLedraTestNav(pnlNavigation);
        nav->OnItemClick = [this](int Button, int Ordinal) { NavigatorClick(Button, Ordinal); };
        nav->ShowStates = true;
        FNavigator = nav;
    }
    FNavigator->SetItems(Items());
    QPalette pal = FNavigator->palette();
    pal.setColor(QPalette::Window, pnlNavigation->palette().color(QPalette::Window));
    FNavigator->setPalette(pal);
    FNavigator->SetCurrent(CurIndex());
    FNavigator->setVisible(CurIndex() >= 0 || !HasItemSlots());
    pnlNavigationResize();
}

void TZynProblemPanel::pnlNavigationResize()
{
    LayoutButtons();
    LayoutArrowNav();
    if (FNavigator)
        FNavigator->move(BarMiddle(FNavigator->width()), 5);
    UpdateMinimumSize();
}

// The bar's stretch between the side panels: the left panel's right edge
// (0 while it is hidden) and the right panel's left edge.
static std::pair<int, int> barSides(const TZynProblemPanel &Panel)
{
    return {Panel.pnlLeft->isHidden() ? 0 : Panel.pnlLeft->width(),
            Panel.pnlNavigation->width() - Panel.pnlRight->width()};
}

TZynProblemPanel::BarSpan TZynProblemPanel::BarFree() const
{
    // Whatever stands at the bar's ends is placed before the middle: the
    // margin, the clock, the learning aids and Show Sample Answer at the
    // left, the chosen buttons (right-aligned) at the right.
    const auto [sideLeft, sideRight] = barSides(*this);
    BarSpan span{sideLeft, sideRight};
    const auto after = [&span](const QWidget *W, int Extra) {
        if (W && !W->isHidden())
            span.Left = std::max(span.Left, W->geometry().right() + 1 + Extra + BarGap);
    };
    after(imgClock, 0);
    after(FClockText.data(), 0);
    // The learning aids end with their right cap.
    for (const QPushButton *b : FShownAids)
        after(b, 10);
    after(btnShowSampleAnswer, 0);
    for (const QPushButton *b : FChosen)
        if (!b->isHidden())
            span.Right = std::min(span.Right, b->x() - BarGap);
    return span;
}

int TZynProblemPanel::BarMiddle(int Width) const
{
    // Centred between the side panels, but never over what stands at either
    // end: there a click would reach the wrong control.
    const auto [left, right] = barSides(*this);
    const BarSpan free = BarFree();
    return std::max(free.Left, std::min(left + (right - left - Width) / 2, free.Right - Width));
}

void TZynProblemPanel::UpdateMinimumSize()
{
    // The bar: its ends keep their sizes whatever the width (the chosen
    // buttons are placed from the right), and the middle needs its own.
    const BarSpan free = BarFree();
    int middle = 0;
    if (FNavigator && !FNavigator->isHidden())
        middle = FNavigator->width();
    if (!pnlArrowNav->isHidden())
        middle = std::max(middle, pnlArrowNav->width());
    const int ends = free.Left + (pnlNavigation->width() - free.Right);
    pnlNavigation->setMinimumWidth(ends + middle);
    // The problem area keeps room to show some of the problem, and the
    // palette column room for the palettes it shows.
    pnlMain->setMinimumHeight(MinProblemHeight);
    int palettes = 0;
    for (const QWidget *w : std::initializer_list<const QWidget *>{FToolPalette.data(), FGraphPalette.data()})
        if (w && !w->isHidden())
            palettes = std::max(palettes, w->geometry().bottom() + 1 + 10);
    pnlRight->setMinimumHeight(palettes);
}

void TZynProblemPanel::pnlTopResize()
{
    if (FTitleBarHolds > 0) {
        FTitleBarDue = true;
        return;
    }
    constexpr int Margin = 3, RowGap = 2, Height = 38;
    lblBanner->adjustSize();
    // The second row is as tall as its tallest part: a label, or the grade
    // entry while an essay is graded. Without it the banner is centred in
    // the bar.
    bool secondRow = false;
    for (const QWidget *w : std::initializer_list<const QWidget *>{lblCompleted, lblCurQuestion, lblStats, pnlGradeEssay})
        secondRow = secondRow || !w->isHidden();
    lblBanner->move(10, secondRow ? Margin : (Height - lblBanner->height()) / 2);
    const int top = lblBanner->geometry().bottom() + 1 + RowGap;
    int rowHeight = lblCompleted->sizeHint().height();
    if (!pnlGradeEssay->isHidden())
        rowHeight = std::max(rowHeight, pnlGradeEssay->sizeHint().height());
    pnlTop->setFixedHeight(secondRow ? std::max(Height, top + rowHeight + Margin) : Height);
    const auto place = [&](QWidget *W, int X) {
        W->adjustSize();
        W->move(X, top + (rowHeight - W->height()) / 2);
    };
    place(lblCompleted, lblBanner->x());
    const int left = pnlLeft->isHidden() ? 0 : pnlLeft->width();
    const int right = pnlTop->width() - pnlRight->width();
    lblCurQuestion->adjustSize();
    const int leftmost = lblCompleted->isHidden() ? left : lblCompleted->geometry().right() + 1 + 10;
    int x = std::max(left + (right - left - lblCurQuestion->width()) / 2, leftmost);
    // The points end before the hand-in button (or the palette column):
    // the item number gives way to the left as far as it may. The button's
    // place is the one it gets below, not where the bar's last width left it.
    const int handInX = pnlTop->width() - 200;
    QWidget *after = pnlGradeEssay->isHidden() ? static_cast<QWidget *>(lblStats) : pnlGradeEssay;
    after->adjustSize();
    const int limit = (btnSubmitHomework->isHidden() ? right : handInX) - 10;
    const int overflow = x + lblCurQuestion->width() + 15 + after->width() - limit;
    if (overflow > 0 && !after->isHidden())
        x = std::max(leftmost, x - overflow);
    // The least width: the banner, and the row's texts side by side, each
    // ending before the hand-in button or the palette column.
    const int tail = pnlTop->width() - limit;
    int least = lblBanner->x() + lblBanner->width() + tail;
    if (secondRow)
        least = std::max(least, leftmost + (lblCurQuestion->isHidden() ? 0 : lblCurQuestion->width() + 15) +
                                    (after->isHidden() ? 0 : after->width()) + tail);
    pnlTop->setMinimumWidth(least);
    place(lblCurQuestion, x);
    place(lblStats, lblCurQuestion->geometry().right() + 1 + 15);
    place(pnlGradeEssay, lblStats->x());
    btnSubmitHomework->move(handInX, (pnlTop->height() - btnSubmitHomework->height()) / 2);
    // The correctness mark sits above the palette column.
    imgCorrect->move(right + (pnlRight->width() - imgCorrect->width()) / 2,
                     (pnlTop->height() - imgCorrect->height()) / 2);
    // A title bar with nothing to show (a sample problem has no banner)
    // would stand as an empty band above the problem where its owner says so.
    bool shows = !HideEmptyTitleBar || !lblBanner->text().trimmed().isEmpty();
    for (const QWidget *w : std::initializer_list<const QWidget *>{lblCompleted, lblCurQuestion, lblStats, imgCorrect,
                                                                   btnSubmitHomework, pnlGradeEssay})
        shows = shows || !w->isHidden();
    pnlTop->setVisible(shows);
}

void TZynProblemPanel::UpdateTitleBar()
{
    QPalette pal = palette();
    if (TestMode()) {
        pnlLeft->show();
        pal.setColor(QPalette::Window, QColor(245, 247, 250));
    } else {
        pnlLeft->hide();
        pal.setColor(QPalette::Window, QColor(255, 248, 217));
    }
    setAutoFillBackground(true);
    setPalette(pal);
}

void TZynProblemPanel::ShowBannerTitle()
{
    lblBanner->setText(Options().BannerTitle);
    pnlTopResize();
}

void TZynProblemPanel::LayoutLearningAids()
{
    FShownAids.clear();
    TZynProblem *p = Problem();
    for (QPushButton *b : FAidButtons)
        b->hide();
    if (!p || p->ProblemType == zynSampleProblem || TestMode())
        return;
    // A graph of the problem being drawn on has the graph palette: the
    // grapher's own palette would stand beside it.
    const auto graphEdited = [p] { return p->GetActiveGraphControl() != nullptr; };
    const struct {
        QPushButton *Button;
        bool Visible;
    } aids[] = {
        {btnLAGuidedSoln, GetCanOpenGuidedSolution() && !Options().HideGuidedSolution},
        {btnLASample, GetCanOpenSampleProblem() && !Options().HideSampleProblem},
        {btnLAFastTrack, Options().ShowFastTrack && GetMediaCount(QStringLiteral("fasttrack")) > 0},
        {btnLAAnim, Options().ShowAnimation && GetMediaCount(QStringLiteral("animation")) > 0},
        {btnLAVideo, Options().ShowVideo && GetMediaCount(QStringLiteral("video")) > 0},
        {btnLAGrapher, GrapherMaker && !Reviewing() && Options().ShowGrapher && !graphEdited()},
        {btnLAText, Options().ShowTextBook && GetMediaCount(QStringLiteral("text")) > 0},
        {btnLAMail, Options().ShowAskInstructor && !Options().HideAskMyInstructor},
        {btnLAPrint, Options().ShowPrint},
    };
    int x = pnlLeft->width();
    x += 10; // the left cap
    for (const auto &aid : aids) {
        if (!aid.Visible)
            continue;
        aid.Button->move(x, 5);
        aid.Button->show();
        x += aid.Button->width();
        FShownAids.append(aid.Button);
    }
    btnLAGuidedSoln->setEnabled(p->ProblemType == zynExercise);
}

void TZynProblemPanel::LayoutButtons()
{
    TZynProblem *p = Problem();
    QList<QPushButton *> chosen;
    bool showSampleAnswer = false;
    if (TestMode()) {
        if (p) {
            // A problem that cannot be a test item never starts, yet the
            // test is handed in from it as from any other item.
            if (p->Run().State != notstarted || (HasItemSlots() && p->NotShownAsTestItem())) {
                if (!HasItemSlots()) {
                    chosen = {btnCheckAnswerTest, btnReload, btnShowAnswer};
                    if (Options().ShowPrint)
                        chosen.append(btnPrintQuestionPreview);
                } else if (!Reviewing()) {
                    chosen = {btnSubmitTest};
                } else {
                    if (Options().ShowPrint && !Options().GradeEssay)
                        chosen.append(btnPrint);
                    if (Options().GradeEssay && p->ObjectManager->HasEssay())
                        chosen.append(btnSubmitGrade);
                }
                showSampleAnswer = p->ObjectManager->HasEssay() && (PreviewTestItem() || Reviewing()) && HasItemSlots();
            }
        } else {
            // The summary's buttons belong to the summary page, after the
            // hand-in; an item that failed to load keeps Submit Test where
            // every item has it.
            if (SummaryPage()) {
                if (Options().AllowReview)
                    chosen.append(btnReviewTest);
                if (!HandedInElsewhere())
                    chosen.append(btnPrintSummary);
            } else if (HasItemSlots() && !Reviewing() && CurIndex() >= 0) {
                chosen = {btnSubmitTest};
            }
            // Neither has an input: the marker of the last item goes.
            pnlArrowMarker->hide();
        }
    } else if (p) {
        const TZynProblemState state = p->Run().State;
        const bool review = p->ReviewMode || (HomeworkMode() && p->HomeworkReview);
        if (state == paused && !review) {
            chosen.append(btnContinue);
        } else if (state == complete || review) {
            if (p->ProblemType == zynExercise) {
                if (p->IsAlgorithmic)
                    chosen.append(btnSimilarExercise);
                else if (HomeworkMode())
                    chosen.append(btnTryAgain);
            } else if (GuidedInPlace()) {
                chosen.append(btnBackToEx);
            }
        } else {
            if (state == waitinginput)
                chosen.append(btnCheckAnswer);
            if (p->ProblemType == zynExercise)
                chosen.append(btnStartOver);
            else if (GuidedInPlace())
                chosen.append(btnBackToEx);
        }
        if (p->ProblemType == zynSampleProblem)
            chosen.append(btnDone);
    }
    btnCheckAnswer->setEnabled(CanCheckAnswer());
    btnStartOver->setEnabled(CanStartOver());
    int x = pnlNavigation->width() - pnlRight->width();
    for (QPushButton *b : chosen) {
        sizeBarButton(b);
        const int right = b == btnStartOver ? x - 20 : x;
        b->move(right - b->width(), 5);
        b->show();
        x = right - b->width() - 8;
    }
    if (chosen.contains(btnSubmitGrade))
        showSampleAnswer = true;
    for (QPushButton *b : FBarButtons)
        if (!chosen.contains(b) && !(b == btnShowSampleAnswer && showSampleAnswer))
            b->hide();
    if (showSampleAnswer && !chosen.contains(btnShowSampleAnswer)) {
        sizeBarButton(btnShowSampleAnswer);
        btnShowSampleAnswer->move(pnlLeft->isHidden() ? 0 : pnlLeft->width(), 5);
        btnShowSampleAnswer->show();
    }
    btnSubmitHomework->setVisible(HomeworkMode() && Options().Recording);
    pnlTopResize();
    FChosen = chosen;
}

void TZynProblemPanel::UpdateButtons()
{
    const TitleBarHold hold(*this);
    LayoutButtons();
    UpdateStatusLine();
    UpdateHintList();
    if (FNavigator)
        FNavigator->update();
}

void TZynProblemPanel::UpdateStatusLine()
{
    if (Printing())
        return;
    if (!GetCurrentItem() && GetItemCount() > 0) {
        // Between items (the test summary): nothing to tell.
        lblStatus->setText(QString());
        SetCorrectMark(-1);
        return;
    }
    lblStatus->setText(StatusText());
    // A button of the bars that has the keys is what Enter presses there,
    // not the page's Check Answer: the line says so.
    QWidget *keys = window()->focusWidget();
    if (keys && isAncestorOf(keys) && !pnlMainFrame->isAncestorOf(keys) && isButton(*keys)) {
        QString name = keys->accessibleName();
        if (name.isEmpty())
            if (const auto *b = qobject_cast<const QAbstractButton *>(keys))
                name = b->text().remove(QLatin1Char('&'));
        if (name.isEmpty())
            name = keys->toolTip();
        if (!name.isEmpty())
            lblStatus->setText(QStringLiteral("Enter or Space: %1 (F6: the problem and the other bars)").arg(name));
    }
    QString hint;
    const int mark = CorrectMark(hint);
    SetCorrectMark(mark);
    imgCorrect->setToolTip(hint);
}

int TZynProblemPanel::CorrectMark(QString &Hint)
{
    Hint.clear();
    TZynProblem *p = Problem();
    if (!p)
        return -1;
    const bool socratic = p->ProblemType == zynSocraticEx;
    TZynExerciseInfo *item = GetCurrentItem();
    int mark = -1;
    // A problem shown for review: how it was answered.
    if (p->ReviewMode && !socratic) {
        if (TestMode() && item && item->Essay) {
            // An essay has the grader's score or nothing.
            if (item->Graded)
                mark = item->Score <= 0 ? 0 : !item->IsCorrect() ? 4 : 1;
            return mark;
        }
        const double earned = p->GetEarnedPoints();
        if (HomeworkMode() && p->Run().State != complete)
            mark = 3;
        else if (p->Run().AllCorrect)
            mark = 1;
        else if (earned == 0 || !PartialCredit())
            mark = 0;
        else if (earned > 0)
            mark = 4;
        else
            mark = 0;
        // A test item scored otherwise than the problem grades it now: the
        // item's score stands, and the instructor hears why they differ.
        if (TestMode() && item && item->IsCorrect() != p->Run().AllCorrect) {
            if (item->IsCorrect()) {
                mark = 1;
            } else if (InstructorView()) {
                mark = 2;
                Hint = QStringLiteral("This problem has been updated by the Publisher since your\r\nstudent's test "
                                      "was submitted.  The student's answer is now\r\naccepted as correct.  You may "
                                      "want to change his or her grade.");
            } else if (item->IsPartial() && PartialCredit()) {
                mark = 4;
            } else {
                mark = 0;
            }
        }
    }
    // A handed-in homework shown where nothing is recorded: each item's
    // score.
    if (IsHomeworkHandedIn() && !Options().Recording && !socratic) {
        mark = -1;
        if (item) {
            if (item->IsCorrect())
                mark = 1;
            else if (item->IsPartial() && PartialCredit())
                mark = 4;
            else if (item->IsZero())
                mark = 0;
            else if (item->InProgress)
                mark = 3;
        }
    }
    return mark;
}

QPixmap TZynProblemPanel::CorrectMarkPicture(int Index)
{
    // Pictures of our own, 23 x 23: a red cross (wrong), a green tick
    // (correct), an orange exclamation mark (changed by the publisher),
    // three blue dots (in progress), a half-filled green disc (partly
    // correct).
    QPixmap face(23, 23);
    face.fill(Qt::transparent);
    QPainter g(&face);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1.5, 1.5, 20, 20);
    static const QColor colours[] = {QColor(200, 40, 40), QColor(30, 150, 60), QColor(230, 140, 20),
                                     QColor(50, 100, 200), QColor(30, 150, 60)};
    const QColor colour = colours[std::clamp(Index, 0, 4)];
    g.setPen(QPen(colour, 1.5));
    g.setBrush(Qt::white);
    g.drawEllipse(disc);
    QPen mark(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (Index) {
    case 0:
        g.setPen(mark);
        g.drawLine(QPointF(7.5, 7.5), QPointF(15.5, 15.5));
        g.drawLine(QPointF(15.5, 7.5), QPointF(7.5, 15.5));
        break;
    case 1:
        g.setPen(mark);
        g.drawPolyline(QPolygonF({QPointF(6.5, 11.5), QPointF(10, 15.5), QPointF(16.5, 7)}));
        break;
    case 2:
        g.setPen(mark);
        g.drawLine(QPointF(11.5, 6), QPointF(11.5, 12.5));
        g.drawPoint(QPointF(11.5, 16.5));
        break;
    case 3:
        g.setPen(Qt::NoPen);
        g.setBrush(colour);
        for (double x : {6.5, 11.5, 16.5})
            g.drawEllipse(QPointF(x, 11.5), 1.8, 1.8);
        break;
    default: {
        g.setPen(Qt::NoPen);
        g.setBrush(colour);
        QPainterPath half;
        half.moveTo(disc.center());
        half.arcTo(disc, 90, 180);
        half.closeSubpath();
        g.drawPath(half);
        break;
    }
    }
    return face;
}

void TZynProblemPanel::SetCorrectMark(int Index)
{
    imgCorrect->setProperty("imageIndex", Index);
    if (Index < 0 || Index > 4) {
        imgCorrect->hide();
        imgCorrect->setToolTip(QString());
        pnlTopResize();
        return;
    }
    imgCorrect->setPixmap(CorrectMarkPicture(Index));
    imgCorrect->show();
    pnlTopResize();
}

void TZynProblemPanel::UpdateHintList()
{
    const QList<TZynSocraticHint *> hints = OfferedHints();
    QStringList captions;
    for (const TZynSocraticHint *hint : hints)
        captions.append(hintCaption(*hint));
    QStringList shown;
    for (const QPushButton *b : std::as_const(FHintButtons))
        shown.append(b->text());
    // The same choice still asked for: the buttons stay, and the one that
    // has the keys keeps them.
    if (captions == shown)
        return;
    // A choice asked for anew gives its first hint the keys; a choice that
    // changed while a hint had them (a link hint's points charged) gives
    // them to the hint in that place.
    const qsizetype focused = FHintButtons.indexOf(qobject_cast<QPushButton *>(window()->focusWidget()));
    const bool asked = FHintButtons.isEmpty();
    for (QPushButton *b : std::as_const(FHintButtons)) {
        // A button may be running its click: it goes once that returned.
        b->hide();
        pnlHints->layout()->removeWidget(b);
        b->deleteLater();
    }
    FHintButtons.clear();
    pnlHints->setVisible(!hints.isEmpty());
    for (qsizetype i = 0; i < hints.size(); ++i) {
        auto *b = new QPushButton(captions[i], pnlHints);
        b->setObjectName(QStringLiteral("btnHint%1").arg(i));
        b->setProperty("hintCost", hints[i]->GetCost());
        // Tab reaches the hints; Space or Enter chooses the one that has
        // the keys.
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(true);
        pnlHints->layout()->addWidget(b);
        // Shown now, not when the layout gets to it: a hidden button cannot
        // take the keys.
        if (pnlHints->isVisible())
            b->show();
        // The hint's list is rebuilt by the choice: it runs after the click,
        // on the hint offered in the button's place then, if it is still the
        // one the button names.
        const QString caption = captions[i];
        connect(b, &QPushButton::clicked, this, [this, i, caption] {
            QTimer::singleShot(0, this, [this, i, caption] {
                const QList<TZynSocraticHint *> now = OfferedHints();
                if (i < now.size() && hintCaption(*now[i]) == caption)
                    ChooseHint(now[i]);
            });
        });
        FHintButtons.append(b);
    }
    if (FHintButtons.isEmpty())
        return;
    if (focused >= 0)
        FHintButtons[std::min(focused, FHintButtons.size() - 1)]->setFocus();
    else if (asked)
        FHintButtons.first()->setFocus();
}

void TZynProblemPanel::ShowSampleAnswer()
{
    TZynProblem *p = Problem();
    auto *essay = p && p->ObjectManager ? dynamic_cast<TZynEssay *>(p->ObjectManager->GetFirstEssay()) : nullptr;
    if (!essay)
        return;
    try {
        essay->ShowSampleAnswer();
    } catch (const TarnwellError &e) {
        ShowError(e.message());
    }
}

void TZynProblemPanel::LearningAidClick(const QString &Name, Qt::KeyboardModifiers Modifiers)
{
    QString name = Name;
    if (name == QLatin1String("print") && (Modifiers & Qt::ControlModifier))
        name = QStringLiteral("printpreview");
    if (name == QLatin1String("guidedsolution"))
        OpenGuidedSolution();
    else if (name == QLatin1String("sampleproblem"))
        OpenSampleProblem();
    else if (name == QLatin1String("sagrapher"))
        ShowGrapher();
    else
        DoLearningAide(name);
}

void TZynProblemPanel::ShowGrapher()
{
    if (!FGrapherWindow && GrapherMaker) {
        TfrmSAGrapher *grapher = GrapherMaker(GetPrompt(), this);
        if (!grapher)
            return;
        grapher->setObjectName(QStringLiteral("frmSAGrapher"));
        grapher->OnHelp = [this] { DoGraphHelp(); };
        // Without the owner's e-mail request the grapher answers that it
        // has none.
        if (OnEmailGraph)
            grapher->OnEmail = [this](const QImage &Bitmap) {
                if (OnEmailGraph)
                    OnEmailGraph(FGrapherWindow, Bitmap);
            };
        if (const QScreen *screen = this->screen())
            grapher->move(screen->availableGeometry().center() - grapher->rect().center());
        FGrapherWindow = grapher;
    }
    if (FGrapherWindow) {
        FGrapherWindow->show();
        FGrapherWindow->raise();
        FGrapherWindow->activateWindow();
    }
}

TfrmSAGrapher *TZynProblemPanel::GrapherWindow() const
{
    return FGrapherWindow;
}

void TZynProblemPanel::KeyArriving(const QKeyEvent &Key)
{
    // Ctrl+M makes Enter's text, a carriage return, without being Enter.
    const bool enter = Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter;
    FModifiedEnter = enter ? (Key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
                           : Key.text() == QLatin1String("\r");
    // The key is handed on at once; what it asks for is done by then.
    if (FModifiedEnter)
        QTimer::singleShot(0, this, [this] { FModifiedEnter = false; });
}

void TZynProblemPanel::EnterPressed()
{
    TZynProblem *p = Problem();
    if (!p || FModifiedEnter)
        return;
    const TZynProblemState state = p->Run().State;
    const auto ready = [](QPushButton *b) { return !b->isHidden() && b->isEnabled(); };
    if ((state == waitinginput || state == paused) && (ready(btnContinue) || ready(btnCheckAnswer))) {
        CheckAnswer();
    } else if (state == complete) {
        if (!btnSimilarExercise->isHidden() || !btnTryAgain->isHidden() || !btnBackToEx->isHidden()) {
            // A key pressed once too often after the last box must not put
            // a new attempt over the finished one in the record, nor empty
            // an essay.
            if (!AttemptRecorded() && !(p->ObjectManager && p->ObjectManager->HasEssay()))
                QTimer::singleShot(0, this, [this] { SimilarExercise(); });
        } else if (!btnDone->isHidden()) {
            DoDone();
        }
    }
}

bool TZynProblemPanel::EscPressed()
{
    TZynProblem *p = Problem();
    const TZynPopupForm *box = p ? p->PopupMessage() : nullptr;
    if (box && !box->isModal()) {
        p->ClosePopup();
        return true;
    }
    TZynWrongMarkControl *shown = markOf(FWrongMarkShown.data());
    FWrongMarkShown.clear();
    if (!shown)
        return false;
    shown->HideWrongMark();
    return true;
}

bool TZynProblemPanel::ShowNextWrongMark(const QKeyEvent &Key)
{
    TZynProblem *p = Problem();
    if (Key.key() != Qt::Key_Tab || (Key.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || !p
        || (p->Run().State != complete && !p->ReviewMode))
        return false;
    const QList<QWidget *> marks = wrongMarks(p);
    if (marks.isEmpty())
        return false;
    const qsizetype at = marks.indexOf(FWrongMarkShown.data());
    // A table shows its wrong cells one after the other.
    if (at >= 0 && markOf(marks[at])->ShowWrongMark(false))
        return true;
    if (TZynWrongMarkControl *shown = markOf(FWrongMarkShown.data()))
        shown->HideWrongMark();
    FWrongMarkShown = marks[(at + 1) % marks.size()];
    markOf(FWrongMarkShown.data())->ShowWrongMark(true);
    return true;
}

bool TZynProblemPanel::KeepsEnter(const QWidget &Widget) const
{
    // A button of a bar, of the strip or a hint button takes Enter as its
    // click: the student presses the button the keys are on, whatever the
    // problem's default would be.
    if (&Widget == edtGradePoints)
        return true;
    return isButton(Widget)
        && (pnlNavigation->isAncestorOf(&Widget) || pnlTop->isAncestorOf(&Widget) || pnlHints->isAncestorOf(&Widget));
}

QList<QWidget *> TZynProblemPanel::KeyStops(const QWidget *Part) const
{
    QList<QWidget *> stops;
    if (!Part->isVisible())
        return stops;
    const QWidget *focus = QApplication::focusWidget();
    for (QWidget *w : Part->findChildren<QWidget *>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(Part))
            continue;
        // The strip's questions are one stop: the one with the keys, else
        // the current question's.
        if (qobject_cast<const TNavButton *>(w) && w != focus && (!FNavigator || w != FNavigator->KeyStop()))
            continue;
        stops.append(w);
    }
    std::stable_sort(stops.begin(), stops.end(), [Part](const QWidget *A, const QWidget *B) {
        return A->mapTo(Part, QPoint(0, 0)).x() < B->mapTo(Part, QPoint(0, 0)).x();
    });
    return stops;
}

bool TZynProblemPanel::MoveKeysBetweenParts(const QKeyEvent &Key)
{
    const Qt::KeyboardModifiers mods = Key.modifiers() & ~Qt::KeypadModifier;
    QWidget *focus = QApplication::focusWidget();
    QWidget *const parts[] = {pnlMainFrame, pnlNavigation, pnlTop};
    int part = 0;
    for (int i = 1; i < 3; ++i)
        if (focus && parts[i]->isAncestorOf(focus))
            part = i;
    if (Key.key() == Qt::Key_Tab || Key.key() == Qt::Key_Backtab) {
        // In the problem Tab is the answers' own (an equation's boxes).
        if (part == 0 || (mods & ~Qt::ShiftModifier) != Qt::NoModifier)
            return false;
        const QList<QWidget *> stops = KeyStops(parts[part]);
        if (stops.isEmpty())
            return false;
        const bool back = Key.key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        const qsizetype at = stops.indexOf(focus);
        const qsizetype n = stops.size();
        const qsizetype to = at < 0 ? (back ? n - 1 : 0) : ((at + (back ? -1 : 1)) % n + n) % n;
        stops[to]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    if (Key.key() != Qt::Key_F6 || (mods & ~Qt::ShiftModifier) != Qt::NoModifier)
        return false;
    const int step = (mods & Qt::ShiftModifier) ? -1 : 1;
    if (part == 0 && focus && pnlMainFrame->isAncestorOf(focus))
        FProblemKeys = focus;
    for (int k = 1; k <= 3; ++k) {
        const int to = ((part + step * k) % 3 + 3) % 3;
        if (to == 0) {
            // Back in the problem: the answer that had the keys, else its
            // first answer, else the panel (where Enter is the default button).
            if (FProblemKeys && FProblemKeys->isVisible() && FProblemKeys->isEnabled()
                && pnlMainFrame->isAncestorOf(FProblemKeys)) {
                FProblemKeys->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            if (Problem() && Problem()->Panel() == pnlMain)
                Problem()->FocusFirstInput();
            QWidget *now = QApplication::focusWidget();
            if (!now || !pnlMainFrame->isAncestorOf(now))
                setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        // The bar of a test opens on its strip, at the current question.
        const QList<QWidget *> stops = KeyStops(parts[to]);
        QWidget *strip = FNavigator ? FNavigator->KeyStop() : nullptr;
        if (!stops.isEmpty()) {
            (stops.contains(strip) ? strip : stops.first())
                ->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

bool TZynProblemPanel::SubmitGradeClick()
{
    const int points = CurrentItemPoints();
    if (points < 0)
        return false;
    const QString text = edtGradePoints->text().trimmed();
    double grade = -1;
    if (!text.isEmpty()) {
        bool ok = false;
        grade = QLocale::c().toDouble(text, &ok);
        if (!ok || !std::isfinite(grade)) {
            ShowError(QStringLiteral("Value entered is not a valid number."));
            return false;
        }
        if (grade < 0) {
            ShowError(QStringLiteral("Value entered must be greater than zero."));
            return false;
        }
        if (grade > points) {
            ShowError(QStringLiteral("Value entered can not be greater than %1.").arg(points));
            return false;
        }
    }
    if (!SubmitGrade(grade))
        return false;
    FShownGrade = edtGradePoints->text();
    return true;
}

void TZynProblemPanel::CheckUnsavedGrade()
{
    if (!Options().GradeEssay || !CurrentItemIsEssay())
        return;
    // Asked again while the student wants the grade kept and it was not taken.
    while (edtGradePoints->text() != FShownGrade &&
           GetPrompt().Ask(PromptKind::Confirmation,
                           QStringLiteral("The grade you entered has not been submitted.  Would you like to submit "
                                          "it now?"),
                           PromptButtons::YesNo) == PromptAnswer::Yes) {
        if (SubmitGradeClick())
            break;
    }
}

bool TZynProblemPanel::StoreQuestion()
{
    const bool stored = TZynProblemPanelBase::StoreQuestion();
    CheckUnsavedGrade();
    return stored;
}

void TZynProblemPanel::LayoutArrowNav()
{
    if (!Options().ArrowNavigation)
        return;
    lblCurrentEx1->adjustSize();
    const int width = btnExArrowLeft->width() + btnExArrowRight->width() + lblCurrentEx1->width() + 10;
    pnlArrowNav->resize(width, 24);
    btnExArrowLeft->move(0, 0);
    lblCurrentEx1->move(btnExArrowLeft->width() + 5, 4);
    btnExArrowRight->move(width - btnExArrowRight->width(), 0);
    pnlArrowNav->move(BarMiddle(width), 10);
}

void TZynProblemPanel::SetEnableDiag(bool Value)
{
    TZynProblemPanelBase::SetEnableDiag(Value);
    for (QAction *a : {mniPopupPrefs, mniShowVariables, mniSeparator})
        a->setVisible(Value);
}

void TZynProblemPanel::About1Click(Qt::KeyboardModifiers Modifiers, bool RightShift)
{
    if ((Modifiers & Qt::ControlModifier) && RightShift)
        ShowVariables();
    else
        ShowInformation(QStringLiteral("Tarnwell problem player\r\nVersion %1").arg(VersionText()));
}

void TZynProblemPanel::contextMenuEvent(QContextMenuEvent *Event)
{
    PopupMenu1->popup(Event->globalPos());
    Event->accept();
}

void TZynProblemPanel::keyReleaseEvent(QKeyEvent *Event)
{
    if (Event->nativeScanCode() == RightShiftScanCode)
        FRightShift = false;
    TZynProblemPanelBase::keyReleaseEvent(Event);
}

void TZynProblemPanel::keyPressEvent(QKeyEvent *Event)
{
    // Qt tells the two Shift keys apart only by their scan codes.
    if (Event->key() == Qt::Key_Shift)
        FRightShift = Event->nativeScanCode() == RightShiftScanCode;
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        // Enter that a button with the keys left (with Ctrl or Alt held) is
        // that button's or nothing: a key on a button never checks.
        QWidget *keys = QApplication::focusWidget();
        if (!(keys && keys != this && isButton(*keys)))
            EnterPressed();
        Event->accept();
        return;
    }
    // Ctrl+Tab that no answer took for itself (from a graph that only
    // shows, or the panel) goes on to the next answer, as from a field.
    if (Event->key() == Qt::Key_Tab && Event->modifiers() == Qt::ControlModifier && Problem()
        && Problem()->Run().State == waitinginput) {
        Problem()->FocusNextInputFrom(QApplication::focusWidget());
        Event->accept();
        return;
    }
    TZynProblemPanelBase::keyPressEvent(Event);
}

void TZynProblemPanel::resizeEvent(QResizeEvent *Event)
{
    TZynProblemPanelBase::resizeEvent(Event);
    LayoutButtons();
}

void TZynProblemPanel::showEvent(QShowEvent *Event)
{
    TZynProblemPanelBase::showEvent(Event);
    if (Problem())
        Problem()->FocusFirstInput();
}

// --- The variable inspector and the preferences ------------------------------

void TZynProblemPanel::ShowVariables()
{
    // The inspector shows correct answers and overrides values, which a
    // recorded attempt would then post.
    if (Options().Recording) {
        ShowError(QStringLiteral("Answers can only be displayed during preview."));
        return;
    }
    if (!FVarList) {
        FVarList = new TFrmVarList(this);
        FVarList->OnOverride = [this] { RedisplayProblem(); };
        FVarList->OnRefused = [this](const QString &Why) { ShowError(Why); };
    }
    FVarList->SetProblem(Problem());
    FVarList->show();
    FVarList->raise();
}

TFrmVarList *TZynProblemPanel::VarList() const
{
    return FVarList;
}

void TZynProblemPanel::RefreshVariables()
{
    if (!FVarList)
        return;
    if (Options().Recording) {
        FVarList->close();
        return;
    }
    FVarList->SetProblem(Problem());
}

void TZynProblemPanel::ProblemReleased(TZynProblem *Released)
{
    if (FVarList && FVarList->Problem() == Released)
        FVarList->SetProblem(nullptr);
}

void TZynProblemPanel::ShowPreferences()
{
    ShowHvPrefs(*this);
}
