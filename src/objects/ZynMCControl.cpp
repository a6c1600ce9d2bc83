/*
 * Builds and runs the control of a multiple-choice question: a grid of rows, each a glyph button
 * beside a rich view with the answer's text. Fill takes the display order from the question, makes
 * the rows, loads them and lays them out. Clicks and keys both end in ButtonClicked, which keeps
 * the choice and then calls OnChange. Rows are counted by display position, and the question's
 * order maps a position to an answer. ShowMarks locks the rows with their result glyphs, Unlock
 * opens them again, and a finished wrong answer brings up a popup.
 */
#include "objects/ZynMCControl.h"

#include "engine/ZynFloatingWindow.h"
#include "engine/ZynPictureButton.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResources.h"
#include "objects/ZynMultChoice.h"
#include "objects/ZynMultChoiceHint.h"
#include "platform/RichDocument.h"
#include "platform/RichView.h"
#include "platform/ScreenPlacement.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

// The caption colour of a right answer after the last try.
const QColor PlainBlue(71, 116, 207);

// Window is the role auto-fill paints with and Base the one item and text areas use, so both are
// set.
void paintWhite(QWidget *Widget)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    Widget->setPalette(palette);
    Widget->setAutoFillBackground(true);
}

// The set is captured by value, so a button keeps the glyphs it was given. A later change to the
// caller's set has no effect until a new source is handed over.
TZynPictureButton::FaceSource facesOf(const TZynMCFaces &Faces)
{
    return [Faces](TZynButtonFace Face) {
        int glyph = Faces.Up;
        switch (Face) {
        case TZynButtonFace::Up:
        case TZynButtonFace::Hot: glyph = Faces.Up; break;
        case TZynButtonFace::Down: glyph = Faces.Down; break;
        case TZynButtonFace::Disabled: glyph = Faces.Disabled; break;
        case TZynButtonFace::DisabledDown: glyph = Faces.DisabledDown; break;
        }
        return ZynResources().ChoiceGlyph(glyph);
    };
}

// A missing question or problem counts as not Socratic.
bool isSocratic(const TZynMultChoice *Choice)
{
    return Choice && Choice->Problem() && Choice->Problem()->ProblemType == zynSocraticEx;
}

} // namespace

// --- TZynMCAnswerPanel ------------------------------------------------------------

TZynMCAnswerPanel::TZynMCAnswerPanel(TZynMCControl *Control, int Position)
    : QWidget(Control), FControl(Control), FPosition(Position)
{
    TZynMultChoice *choice = Control->Choice();
    TZynProblem *problem = choice ? choice->Problem() : nullptr;

    // The row is the button and the answer's view and nothing else: every
    // widget costs its own state, fonts and events, and a question shows
    // many rows. The white behind both is the control's own.
    FButton = new TZynPictureButton(QString(), facesOf(FFaces), this);
    FButton->SetCaptionOffset(CaptionOffset);
    // A row made for a finished question starts locked; without a question it starts open.
    FButton->setEnabled(!(choice && choice->Finished()));
    FButton->SetCaptionColor(FButton->palette().color(QPalette::WindowText));
    FButton->setProperty("position", Position);
    QObject::connect(FButton, &QAbstractButton::clicked, Control, [this] { FControl->ButtonClicked(FPosition); });

    FView = new RichView(problem ? problem->SharedStyleSheet() : nullptr, this);
    FView->setFrameShape(QFrame::NoFrame);
    FView->setReadOnly(true);
    if (problem)
        FView->setLayoutMetrics(&problem->GetFontMetrics());
    RichDocumentProperties &properties = FView->document().Properties;
    properties.LeftMargin = properties.RightMargin = properties.TopMargin = properties.BottomMargin = 2;
    properties.VScrollBarVisible = false;
    FView->setSmallStep(1);
    FView->setVScrollBarVisible(false);
}

// The button's source holds its own copy, so the set is kept here and also handed over again;
// ShowMarks starts from the panel's present set.
void TZynMCAnswerPanel::SetFaces(const TZynMCFaces &Faces)
{
    FFaces = Faces;
    FButton->SetFaces(facesOf(Faces));
}

QString TZynMCAnswerPanel::Label() const
{
    TZynMultChoice *choice = FControl->Choice();
    return choice ? choice->PositionLabel(FPosition) : QString();
}

// PlaceButton puts the button at x = 1 with the strip's width less 2, which matches the two single
// pixels counted here. Change both together.
int TZynMCAnswerPanel::GlyphHostWidthFor(int CaptionWidth)
{
    // The button stands 1 pixel in from either side of the strip.
    return CaptionWidth > 0 ? std::max(GlyphHostWidth, 1 + CaptionOffset + CaptionWidth + CaptionGapAfter + 1)
                            : GlyphHostWidth;
}

// Measured from the label and not from the button's text, so it is right even before Fill has set
// that text.
int TZynMCAnswerPanel::CaptionWidth() const
{
    const QString caption = Label();
    return caption.isEmpty() ? 0 : FButton->fontMetrics().horizontalAdvance(caption);
}

// The widest caption of all rows decides, so the answer texts of a column start at the same x
// whatever their own labels.
int TZynMCAnswerPanel::HostWidth() const
{
    int widest = 0;
    for (int p = 0; p < FControl->PanelCount(); ++p)
        widest = std::max(widest, FControl->Panel(p)->CaptionWidth());
    return GlyphHostWidthFor(widest);
}

bool TZynMCAnswerPanel::GlyphOnTop() const
{
    TZynMultChoice *choice = FControl->Choice();
    return choice && choice->DistPosTop();
}

// Resizes the view to measure it, so the caller must place the panel afterwards. Width 0 leaves
// the view alone and gives the height of the layout it has.
int TZynMCAnswerPanel::HeightFor(int Width)
{
    if (Width != 0) {
        const int viewWidth = std::max(1, GlyphOnTop() ? Width : Width - HostWidth());
        FView->resize(viewWidth, std::max(1, FView->height()));
        // A row not on screen yet would keep its old width until shown; a
        // layout that still holds for the width is not done again.
        if (!FView->applyPendingResize() && !FView->layoutCurrent())
            FView->format();
    }
    int height = FView->documentHeight();
    // A document wider than its view needs room for the horizontal bar.
    if (FView->documentWidth() > FView->viewport()->width())
        height += 20;
    // With the glyph above the text the strip adds to the height; beside the text it has already
    // been taken from the width.
    if (GlyphOnTop())
        height += GlyphHostHeight;
    return height;
}

// ComputeLayout calls this as well as resizeEvent: a panel given the size it already has gets no
// resize event, though the captions or the glyph's side may have changed.
void TZynMCAnswerPanel::PlaceButton()
{
    const bool top = GlyphOnTop();
    const int glyphHeight = top ? GlyphHostHeight : height();
    const int hostWidth = HostWidth();
    FView->setGeometry(top ? QRect(0, GlyphHostHeight, width(), std::max(0, height() - GlyphHostHeight))
                           : QRect(hostWidth, 0, std::max(0, width() - hostWidth), height()));

    TZynMultChoice *choice = FControl->Choice();
    const int buttonHeight = std::max(TZynResources::ChoiceGlyphSize().height(), FButton->fontMetrics().height());
    // Centred, a button 20 high in a row 60 high stands at (60 - 20) / 2 + 5 = 25; otherwise it
    // stays 3 below the top.
    const int buttonTop = choice && choice->CenterLeft() ? (glyphHeight - buttonHeight) / 2 + 5 : 3;
    FButton->setGeometry(1, buttonTop, hostWidth - 2, buttonHeight);
}

void TZynMCAnswerPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    PlaceButton();
}

// --- TZynMCControl ------------------------------------------------------------------

TZynMCControl::TZynMCControl(TZynMultChoice *Choice) : FChoice(Choice)
{
    paintWhite(this);
    setFocusPolicy(Qt::StrongFocus);
    // Rests of the pointer are noticed for the answer popup.
    setMouseTracking(true);
}

TZynMCControl::~TZynMCControl()
{
    HideAnswerPopup();
}

// The present size is the hint, since the height follows from the width and is worked out by
// ComputeLayout.
QSize TZynMCControl::sizeHint() const
{
    return size();
}

// Panels are removed and added at the end only, so a panel's Position always equals its index in
// FPanels. A negative count acts as 0.
void TZynMCControl::SetPanelCount(int N)
{
    N = std::max(0, N);
    while (int(FPanels.size()) > N) {
        delete FPanels.back();
        FPanels.pop_back();
    }
    // The panels kept are emptied; new ones start empty.
    for (TZynMCAnswerPanel *panel : FPanels) {
        panel->View()->setSmallStep(1);
        panel->View()->clear();
    }
    while (int(FPanels.size()) < N) {
        auto *panel = new TZynMCAnswerPanel(this, int(FPanels.size()));
        // Done before the panel joins the list, because a new panel has only its default faces and
        // no group.
        SetupGlyphs(*panel);
        // A row made while the control is not on screen shows with the
        // control and is styled then (showing it here styled every widget of
        // a page that may never be shown); a row added to a control on
        // screen starts hidden and is shown here.
        if (panel->isHidden())
            panel->show();
        FPanels.push_back(panel);
    }
}

void TZynMCControl::Fill()
{
    if (!FChoice)
        return;
    TZynMultChoice &choice = *FChoice;
    // Holds back ComputeLayout and Relayout while the rows are half filled, so the texts are laid
    // out once, at the end.
    FUpdating = true;
    // Must come before Order is read below.
    choice.BuildOrder();
    // Taken before the count changes: positions from here on are new panels, which matters for the
    // stored choice below.
    const int before = PanelCount();
    SetPanelCount(choice.AnswerCount());
    FColumns = std::max(1, choice.Columns());
    const std::vector<int> &order = choice.Order();
    TZynProblem *problem = choice.Problem();
    for (int p = 0; p < PanelCount() && p < int(order.size()); ++p) {
        TZynMCAnswerPanel &panel = *Panel(p);
        TZynMCAnswer &answer = choice.Answer(order[std::size_t(p)]);
        if (problem)
            problem->LoadRichText(*panel.View(), answer.FRvxml);
        const QString label = panel.Label();
        panel.Button()->setText(label);
        if (panel.Button()->accessibleName() != label)
            panel.Button()->setAccessibleName(label);
        // Ticks are taken from the answers for every row, old or new, unlike the single choice.
        if (choice.MultiAnswers()) {
            panel.Button()->SetDown(answer.FChecked);
            panel.SetChecked(answer.FChecked);
        } else if (p >= before && order[std::size_t(p)] == choice.Selected()) {
            // A new panel starts with the stored choice; existing ones keep theirs.
            panel.Button()->SetDown(true);
            FSelectedPos = p;
        }
    }
    // Cleared first, as Relayout does nothing while it is set.
    FUpdating = false;
    Relayout();
}

void TZynMCControl::SetupGlyphs(TZynMCAnswerPanel &Panel)
{
    const bool multi = FChoice && FChoice->MultiAnswers();
    Panel.SetFaces(multi ? TZynMCFaces{7, 8, 9, 8} : TZynMCFaces{1, 2, 4, 2});
    // Tick boxes get a group each (positions 0, 1, 2 give 1, 2, 3), so one does not release
    // another; single-choice buttons share group 1.
    Panel.Button()->SetGroupIndex(multi ? Panel.Position() + 1 : 1);
    // Lets a second click release the button, which ButtonClicked turns into no choice.
    Panel.Button()->SetAllowAllUp(true);
}

void TZynMCControl::SetupGlyphs()
{
    for (TZynMCAnswerPanel *panel : FPanels)
        SetupGlyphs(*panel);
}

// Reads the new state from the button, so callers other than a real click must set the button down
// or up first, as MoveSelection and TickByKeys do.
void TZynMCControl::ButtonClicked(int Position)
{
    if (Position < 0 || Position >= PanelCount())
        return;
    TZynPictureButton *button = Panel(Position)->Button();
    if (FChoice && FChoice->MultiAnswers()) {
        Panel(Position)->SetChecked(button->IsDown());
        FKeyPos = Position;
        showKeyMark();
    } else {
        // Releasing the chosen button leaves -1, no choice.
        FSelectedPos = button->IsDown() ? Position : -1;
        for (TZynMCAnswerPanel *panel : FPanels)
            if (panel->Position() != Position)
                panel->Button()->SetDown(false);
    }
    // The keyboard goes where the student answered, so that Enter checks.
    setFocus(Qt::MouseFocusReason);
    // Needed even after setFocus: a control that already has the focus gets no focus-in event, and
    // the choice may have moved.
    showKeyMark();
    // Called last, when the choice, the buttons and the focus are settled, so a listener reads the
    // new state.
    if (OnChange)
        OnChange();
}

// Changes only the looks of the buttons. FSelectedPos and the panels' ticks stay as they were, and
// Unlock restores the choice from them.
void TZynMCControl::ShowMarks()
{
    if (!FChoice)
        return;
    TZynMultChoice &choice = *FChoice;
    const bool socratic = isSocratic(&choice);
    // Either position may be -1, which matches no row, as positions start at 0.
    const int correctPos = choice.AnswerCount() > 0 ? choice.DisplayPosition(choice.LastCorrectIndex()) : -1;
    const int chosenPos = choice.Selected() >= 0 ? choice.DisplayPosition(choice.Selected()) : -1;
    const std::vector<int> &order = choice.Order();
    for (TZynMCAnswerPanel *panel : FPanels) {
        const int i = panel->Position();
        TZynPictureButton *button = panel->Button();
        button->setEnabled(false);
        TZynMCFaces faces = panel->Faces();
        bool down = false;
        bool blue = false;
        // With the right answer at position 2 and the choice at 0, row 2 gets glyph 6 in blue and
        // row 0 gets glyph 0. A Socratic problem leaves row 2 unmarked.
        if (!choice.MultiAnswers()) {
            if (i == correctPos && i == chosenPos) {
                down = blue = true;
                faces.Down = faces.DisabledDown = 3;
            } else if (i == correctPos && !socratic) {
                down = blue = true;
                faces.Down = faces.DisabledDown = 6;
            } else if (i == chosenPos && i != correctPos) {
                down = true;
                faces.Down = faces.DisabledDown = 0;
            }
        } else if (i < int(order.size())) {
            // Here each row is judged alone by two flags, right and ticked. A right answer left
            // unticked falls through every branch in a Socratic problem and so gets no mark.
            const TZynMCAnswer &answer = choice.Answer(order[std::size_t(i)]);
            if (answer.FCorrect && answer.FChecked) {
                down = blue = true;
                faces.Down = faces.DisabledDown = 12;
            } else if (answer.FCorrect && !socratic) {
                blue = true;
                // This row stays up, so the mark goes into all four faces and not just the down
                // ones.
                faces = TZynMCFaces{13, 13, 13, 13};
            } else if (answer.FChecked && !answer.FCorrect) {
                down = true;
                faces.Down = faces.DisabledDown = 11;
            } else if (!answer.FCorrect && !answer.FChecked) {
                faces.Up = 9;
            }
        }
        panel->SetFaces(faces);
        button->SetDown(down);
        if (!down)
            button->setChecked(false);
        // A blue row is not greyed, so its caption can keep its colour although the button is
        // disabled.
        button->SetGreyedWhenDisabled(!blue);
        if (blue)
            button->SetCaptionColor(PlainBlue);
    }
    showKeyMark();
}

// Restores buttons, captions and choice, but not the glyphs ShowMarks put in; SetupGlyphs gives
// back the plain ones.
void TZynMCControl::Unlock()
{
    const bool multi = FChoice && FChoice->MultiAnswers();
    for (TZynMCAnswerPanel *panel : FPanels) {
        TZynPictureButton *button = panel->Button();
        button->setEnabled(true);
        button->SetGreyedWhenDisabled(true);
        button->SetCaptionColor(button->palette().color(QPalette::WindowText));
        button->setChecked(multi ? panel->Checked() : panel->Position() == FSelectedPos);
    }
    showKeyMark();
}

// OnChange is not called, so a caller that needs to tell of the change must do so itself.
void TZynMCControl::ClearSelection()
{
    for (TZynMCAnswerPanel *panel : FPanels) {
        panel->Button()->setChecked(false);
        panel->SetChecked(false);
    }
    FSelectedPos = -1;
    showKeyMark();
}

// Rows are matched by position, so both controls must show the answers in the same order; a
// different number of rows is ignored. OnChange is not called, so copying between controls does
// not echo.
void TZynMCControl::ShowChoiceOf(const TZynMCControl &Other)
{
    if (&Other == this || Other.PanelCount() != PanelCount())
        return;
    const bool multi = FChoice && FChoice->MultiAnswers();
    for (TZynMCAnswerPanel *panel : FPanels) {
        const int p = panel->Position();
        const bool on = multi ? Other.Ticked(p) : p == Other.SelectedPos();
        panel->Button()->SetDown(on);
        if (multi)
            panel->SetChecked(on);
    }
    if (!multi)
        FSelectedPos = Other.SelectedPos();
    showKeyMark();
    update();
}

// Places the rows for Width and gives the needed Height. During Fill it returns at once and leaves
// the caller's Height as it was.
void TZynMCControl::ComputeLayout(int &Width, int &Height)
{
    if (FUpdating)
        return;
    const int n = PanelCount();
    const int k = std::max(1, FColumns);
    // Rounded up without adding to k, which may be near the largest int.
    const int rows = n / k + (n % k != 0 ? 1 : 0);
    // The last column takes what the division leaves: Width 302 in 3 columns gives w = 301 / 3 =
    // 100 and last = 301 - 200 = 101.
    const int w = std::max(0, (Width - 1) / k);
    const int last = std::max(0, int((qint64(Width) - 1) - qint64(k - 1) * w));
    int top = 1;
    for (int row = 0; row < rows; ++row) {
        // Only the columns that hold an answer: a huge column count leaves
        // the rest of the row empty.
        const int first = row * k;
        // Seven answers in 3 columns make 3 rows, and the third uses min(3, 7 - 6) = 1 column.
        const int used = std::min(k, n - first);
        int rowHeight = 10;
        for (int col = 0; col < used; ++col)
            rowHeight = std::max(rowHeight, Panel(first + col)->HeightFor(col == k - 1 ? last : w));
        // A second pass, because the cells of a row share the height of the tallest, known only
        // after all are measured.
        for (int col = 0; col < used; ++col) {
            const int index = first + col;
            Panel(index)->setGeometry(col * w, top, col == k - 1 ? last : w, rowHeight);
            Panel(index)->PlaceButton();
        }
        // One pixel parts the rows: heights 30 and 40 move top from 1 to 32 and then to 73, which
        // becomes the Height.
        top += rowHeight + 1;
    }
    // Without answers top is still 1, and the control keeps a height of 10.
    Height = std::max(top, 10);
    // Remembered so that resizeEvent can tell a new width from a mere change of height.
    FLaidOutWidth = Width;
}

void TZynMCControl::Relayout()
{
    if (FUpdating)
        return;
    int w = width();
    int h = height();
    ComputeLayout(w, h);
    // Only the height changes, so the resize event finds the width already laid out and does not
    // start another round.
    if (h != height())
        resize(width(), h);
}

int TZynMCControl::heightForWidth(int Width) const
{
    // Measuring lays the rows out for that width: the view asks just before
    // it gives the control that width.
    auto *self = const_cast<TZynMCControl *>(this);
    int w = Width;
    // The present height is the answer when ComputeLayout declines during Fill.
    int h = height();
    self->ComputeLayout(w, h);
    return h;
}

void TZynMCControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (width() != FLaidOutWidth)
        Relayout();
}

void TZynMCControl::keyPressEvent(QKeyEvent *Event)
{
    TZynProblem *problem = FChoice ? FChoice->Problem() : nullptr;
    // While a check runs every key is swallowed, so the choice cannot change under it.
    if (problem && problem->Checking) {
        Event->accept();
        return;
    }
    // Enter with answers still missing is not taken here and goes on to the base class.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && problem && problem->AllAnswered()) {
        Event->accept();
        problem->RequestCheckAnswer(this);
        return;
    }
    // Tick boxes: Space ticks or unticks the answer with the keys.
    if (Event->key() == Qt::Key_Space && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && TickByKeys()) {
        Event->accept();
        return;
    }
    int step = 0;
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_Right: step = 1; break;
    default: break;
    }
    // The keypad's arrows too; with Ctrl, Alt or Shift the keys are not ours.
    if (step != 0 && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (MoveSelection(step) || MoveKeys(step))) {
        Event->accept();
        return;
    }
    QWidget::keyPressEvent(Event);
}

// The first button stands for all of them, since ShowMarks and Unlock disable and enable every row
// together.
bool TZynMCControl::keysChoose() const
{
    return FChoice && !FChoice->MultiAnswers() && !FChoice->Finished() && PanelCount() > 0
        && Panel(0)->Button()->isEnabled();
}

// The remainder keeps its sign in C++, hence the added n: with 4 answers, a step of -1 from 0
// gives (-1 + 4) % 4 = 3. True means the key was used, even if the choice stayed put.
bool TZynMCControl::MoveSelection(int Step)
{
    const int n = PanelCount();
    if (!keysChoose())
        return false;
    // From no choice the first step lands on the first answer (or, backwards,
    // the last); past either end it goes round, as a group of radio buttons.
    const int to = FSelectedPos < 0 ? (Step > 0 ? 0 : n - 1) : ((FSelectedPos + Step) % n + n) % n;
    // With a single answer already chosen the step leads back to it, and nothing is changed or
    // reported.
    if (to != FSelectedPos) {
        Panel(to)->Button()->SetDown(true);
        ButtonClicked(to);
    }
    return true;
}

// Differs from keysChoose only in asking for several answers, so at most one of the two holds and
// an arrow key has one meaning.
bool TZynMCControl::keysTick() const
{
    return FChoice && FChoice->MultiAnswers() && !FChoice->Finished() && PanelCount() > 0
        && Panel(0)->Button()->isEnabled();
}

// Moves the mark alone, with the same wrap-around as MoveSelection; no box is ticked and OnChange
// is not called.
bool TZynMCControl::MoveKeys(int Step)
{
    if (!keysTick())
        return false;
    const int n = PanelCount();
    FKeyPos = FKeyPos < 0 ? (Step > 0 ? 0 : n - 1) : ((FKeyPos + Step) % n + n) % n;
    showKeyMark();
    return true;
}

bool TZynMCControl::TickByKeys()
{
    if (!keysTick())
        return false;
    // The position may be unset, or beyond the end after a refill with fewer rows.
    if (FKeyPos < 0 || FKeyPos >= PanelCount())
        FKeyPos = 0;
    TZynPictureButton *button = Panel(FKeyPos)->Button();
    // Flipped by hand, as no click does it here; ButtonClicked then copies the state into the
    // panel.
    button->SetDown(!button->IsDown());
    ButtonClicked(FKeyPos);
    return true;
}

// Call this after any change of focus, choice, key position or lock, since the mark depends on all
// four.
void TZynMCControl::showKeyMark()
{
    // Tick boxes: the one the keys tick. One pick: the answer picked, the
    // first before any is, where the arrows start from.
    int marked = -1;
    if (hasFocus() && keysTick())
        marked = FKeyPos;
    else if (hasFocus() && keysChoose())
        marked = std::max(FSelectedPos, 0);
    // Every row is set, which also clears the old mark; -1 clears them all.
    for (TZynMCAnswerPanel *panel : FPanels)
        panel->Button()->SetKeyMark(panel->Position() == marked);
}

// A key position that is still valid is kept, so the focus comes back to the tick box it left.
void TZynMCControl::focusInEvent(QFocusEvent *Event)
{
    QWidget::focusInEvent(Event);
    // Tick boxes reached by the keys start at the first answer.
    if (FKeyPos < 0 || FKeyPos >= PanelCount())
        FKeyPos = keysTick() ? 0 : -1;
    showKeyMark();
}

void TZynMCControl::focusOutEvent(QFocusEvent *Event)
{
    QWidget::focusOutEvent(Event);
    // The focus has already moved when this event arrives, so the mark is taken off.
    showKeyMark();
}

void TZynMCControl::enterEvent(QEnterEvent *Event)
{
    QWidget::enterEvent(Event);
    if (!isSocratic(FChoice))
        ShowAnswerPopup();
}

// --- The answer popup -------------------------------------------------------------

bool TZynMCControl::ShowsAnswerPopup() const
{
    return FChoice && FChoice->Finished() && !FChoice->IsCorrect() && !isSocratic(FChoice);
}

void TZynMCControl::ShowAnswerPopup(bool FollowPointer)
{
    if (!ShowsAnswerPopup())
        return;
    // A visible popup is left where it is, and its timer is not started again.
    if (FHintForm && FHintForm->isVisible())
        return;
    if (!FHintForm) {
        FHintForm = new TfrmMultChoiceHint(this, PanelCount() > 0 ? Panel(0)->View()->width() : 0, FChoice);
        FHintForm->setObjectName(FChoice->Name() + QStringLiteral(".hint"));
    }
    QRect available = AvailableScreenArea(*this);
    // With no screen area known, a huge rectangle stands in, so the position is hardly limited.
    if (available.isEmpty())
        available = QRect(0, 0, 1 << 20, 1 << 20);
    FHintForm->move(MultChoiceHintPosition(mapToGlobal(QPoint(5, height() + 5)), FHintForm->size(), height(), available));
    FHintForm->show();
    // Without following the pointer no timer is started, and the popup stays until HideAnswerPopup
    // is called.
    if (!FollowPointer)
        return;
    if (!FHintTimer) {
        FHintTimer = new QTimer(this);
        connect(FHintTimer, &QTimer::timeout, this, &TZynMCControl::PopupTick);
    }
    FHintTimer->start(100);
}

bool TZynMCControl::HasWrongMark() const
{
    return isVisible() && ShowsAnswerPopup();
}

void TZynMCControl::PopupTick()
{
    const QWidget *under = WidgetUnderPointer();
    // The rows count as inside the control. With no widget under the pointer both tests let the
    // popup close.
    if (under != this && !isAncestorOf(under))
        HideAnswerPopup();
}

void TZynMCControl::HideAnswerPopup()
{
    if (TfrmMultChoiceHint *form = FHintForm.data()) {
        // Cleared before hiding, so a call that arrives meanwhile finds no popup; the next showing
        // makes a new one with the width of that time.
        FHintForm.clear();
        form->hide();
        form->deleteLater();
    }
    // The timer may be the one whose tick got here: it goes once the tick is over.
    if (QTimer *timer = FHintTimer.data()) {
        FHintTimer.clear();
        timer->stop();
        timer->deleteLater();
    }
}
