// The answer field's side of its controls: making the live editor and the
// output and response views, filling them when the text is laid out, the
// editor's look and key handling, and what the step check asks of a record
// (graded, empty, check, store, show the correct answer, clear, lock).
#include "objects/ZynInputField.h"

#include "engine/ZynControlInfo.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynObjectPlaces.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "engine/ZynResponseHint.h"
#include "equation/KivEqDocument.h"
#include "utils/Error.h"
#include "platform/Prompt.h"
#include "utils/KivStrUtils.h"

namespace {

TKivEqEditor *editorOf(const TZynControlInfo &Info)
{
    return dynamic_cast<TKivEqEditor *>(Info.Control.data());
}

bool isSocratic(const TZynProblem *Problem)
{
    return Problem && Problem->ProblemType == zynSocraticEx;
}

// A field placed twice as an input is one answer: what is typed in one place
// (Typed) shows in the others, so the record holds what the student typed
// whichever box it was typed in, and no box waits to be filled again.
void showInOtherPlaces(const TZynInputField &Field, const TKivEqEditor &Typed)
{
    const QString text = Typed.GetText();
    for (QWidget *place : ObjectPlaces(Field)) {
        auto *editor = dynamic_cast<TKivEqEditor *>(place);
        // Setting the text tells no change, so the places do not echo.
        if (editor && editor != &Typed && editor->GetText() != text)
            editor->SetText(text);
    }
}

} // namespace

bool TZynInputField::AllowsCommaNumbers() const
{
    if (CommaNumber == cnNotAllowed)
        return false;
    if (AllSolutions && GetSolutionCount() > 1)
        return false;
    return !OrderedPairs;
}

QWidget *TZynInputField::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    TZynProblem *problem = Problem();
    const Font font = ViewTextFont(View);
    if (!Kind.isEmpty()) {
        auto *label = new TZynEqLabelField();
        ApplyProblemSettings(label->EqDocument(), problem);
        label->SetEqFont(font);
        label->Kind = Kind;
        label->setEnabled(false);
        label->SetTransparent(true);
        label->SetAutoSize(false);
        label->resize(1, 1);
        return label;
    }

    if (problem)
        problem->AddTotalAnswerPoints(GetPoints(), this);
    auto *editor = new TZynEqEditorField(this);
    editor->SetEqFont(font);
    editor->OnKeyPress = [this](TKivEqEditor &sender, unsigned char &key) { EditorKeyPress(sender, key); };
    editor->OnKeyDown = [this](TKivEqEditor &sender, int &key, Qt::KeyboardModifiers shift) {
        EditorKeyDown(sender, key, shift);
    };
    editor->OnChanged = [this](TKivEqEditor &sender) {
        showInOtherPlaces(*this, sender);
        if (TZynProblem *p = Problem())
            p->AnswerChanged();
    };
    editor->OnUndoChanged = [this](TKivEqEditor &sender) {
        if (TZynProblem *p = Problem())
            p->DoUndoChanged(sender.UndoCount(), 0);
    };
    editor->OnEnter = [this](TKivEqEditor &) {
        if (TZynProblem *p = Problem())
            p->UpdateInputMarker();
    };
    editor->OnResize = [this](TKivEqEditor &sender) { EditorResize(sender); };

    TKivEqDocument &document = editor->EqDocument();
    const TNumberMask mask = ParseNumberMask(GetFormat(0));
    ApplyProblemLook(document, problem);
    // "~name" typed into the answer names a variable of the problem.
    document.SetOnVarExists(VariableExistsHandler(problem));
    document.SetAllowCommaNumbers(AllowsCommaNumbers());
    document.SetAllowDollarNumbers(Rule == arNumeric && mask.Currency);
    document.SetAllowNegParens(Rule == arNumeric && mask.NegParens);
    editor->SetAutoSize(false);
    editor->resize(1, 1);
    ApplyLook(*editor);
    return editor;
}

void TZynInputField::ApplyLook(TKivEqEditor &Editor)
{
    TZynProblem *problem = Problem();
    if (Finished) {
        if (Editor.hasFocus()) {
            // Away from the locked editor, to the page; losing the focus
            // elsewhere is no reason to stop.
            if (QWidget *panel = problem ? problem->Panel() : nullptr)
                panel->setFocus();
        }
        Editor.SetReadOnly(true);
        Editor.SetColor(problem ? problem->AnsweredColor : clBtnFace);
        Editor.SetBevelColors(Editor.Color(), Editor.Color());
    } else {
        Editor.SetReadOnly(false);
        Editor.SetColor(clWhite);
        const TColor border = problem ? problem->ActiveBorderColor : clBlack;
        Editor.SetBevelColors(border, border);
    }
}

void TZynInputField::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    TZynProblem *problem = Problem();
    if (auto *editor = dynamic_cast<TZynEqEditorField *>(Control)) {
        editor->EqDocument().SetInterpretFunctions(!NoFunc);
        editor->SetAutoSize(true);
        std::optional<QString> text;
        try {
            if (Finished && !isSocratic(problem))
                text = Correct ? Response : GetOutputText(-1); // a wrong answer shows the right one
            else if (!Response.isEmpty())
                text = Response;
            if (text)
                editor->SetText(*text);
        } catch (const TarnwellError &e) {
            if (problem)
                problem->DebugLog(QStringLiteral("Error parsing expression:%1\r\n%2").arg(text.value_or(QString()), e.message()));
        }
        ApplyLook(*editor);
        return;
    }
    auto *label = dynamic_cast<TZynEqLabelField *>(Control);
    if (!label)
        return;
    label->EqDocument().SetInterpretFunctions(!NoFunc);
    label->SetTextMode(false);
    QString text;
    try {
        if (label->Kind.compare(QLatin1String("output"), Qt::CaseInsensitive) == 0) {
            text = GetSolutionCount() == 0 ? QStringLiteral("No Solution Defined") : GetOutputText(-1);
        } else if (label->Kind.compare(QLatin1String("response"), Qt::CaseInsensitive) == 0) {
            if (!Response.isEmpty()) {
                text = Response;
            } else {
                label->EqDocument().SetInterpretFunctions(false);
                text = Finished ? QStringLiteral("nothing") : Name() + QLatin1Char('.') + label->Kind;
            }
        } else {
            // Shown as written: in markup the underscores would start subscripts.
            label->SetTextMode(true);
            text = QStringLiteral("INVALID_INPUT_PROPERTY");
        }
        label->SetText(text);
    } catch (const TarnwellError &e) {
        label->SetErrorText(QStringLiteral("!ERROR"));
        const QString message = QStringLiteral("Error parsing expression:%1\r\n%2").arg(text, e.message());
        if (Prompt *prompt = problem ? problem->GetPrompt() : nullptr)
            prompt->ShowMessage(PromptKind::Error, message);
        else if (problem)
            problem->DebugLog(message);
    }
    // Sized now: the view that takes the label lays its item out at the
    // label's size, and a label without a parent yet does not size itself.
    label->SetAutoSize(true);
    label->FitContent();
}

void TZynInputField::EditorKeyPress(TKivEqEditor &Sender, unsigned char &Key)
{
    TZynProblem *problem = Problem();
    if (!problem)
        return;
    // While a check and its feedback run, the answers stay as checked.
    if (problem->Busy) {
        Key = 0;
        return;
    }
    if (Key != 13)
        return;
    problem->AnswerEnter(&Sender);
    Key = 0;
}

void TZynInputField::EditorKeyDown(TKivEqEditor &Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Tab && (Shift & Qt::ControlModifier)) {
        Key = 0;
        if (TZynProblem *problem = Problem())
            problem->FocusNextInput(&Sender);
    }
}

void TZynInputField::EditorResize(TKivEqEditor &)
{
    // The rich view holding the editor formats again by itself when one of
    // its controls changes size; the frames follow.
    if (TZynProblem *problem = Problem())
        problem->UpdateLayout();
}

TfrmResponseHint *TZynInputField::GetResponseHint()
{
    if (!FRollover) {
        TZynProblem *problem = Problem();
        FRollover = std::make_unique<TfrmResponseHint>(problem ? problem->GetPrompt() : nullptr);
        FRollover->setObjectName(Name() + QStringLiteral(".hint"));
    }
    return FRollover.get();
}

bool TZynInputField::IsGraded(TZynControlInfo &Info)
{
    return editorOf(Info) && Info.Kind.isEmpty();
}

bool TZynInputField::IsEmpty(TZynControlInfo &Info)
{
    const TKivEqEditor *editor = editorOf(Info);
    return !editor || editor->IsEmpty();
}

int TZynInputField::CheckAnswer(TZynControlInfo &Info)
{
    TKivEqEditor *editor = editorOf(Info);
    if (!editor)
        return zynRight;
    TKivEqDocument &document = editor->EqDocument();
    document.GetMetrics(); // brackets are paired while measuring
    const int result = CheckEditorResponse(document, editor->GetText());
    Info.CheckText = CheckMessage;
    return result;
}

void TZynInputField::StoreResponse(TZynControlInfo &Info)
{
    TZynProblem *problem = Problem();
    if (const TKivEqEditor *editor = editorOf(Info); editor && (!problem || problem->CanTakeInput()))
        Response = editor->GetText().trimmed();
    ResponseStored = true;
}

void TZynInputField::ShowCorrectAnswer(TZynControlInfo &Info)
{
    Correct = false;
    Finished = true;
    TZynProblem *problem = Problem();
    if (problem && !isSocratic(problem))
        problem->NoteAnswersShown();
    TKivEqEditor *editor = editorOf(Info);
    if (!editor)
        return;
    ShowCorrectInEditor(*editor);
    ApplyLook(*editor);
}

void TZynInputField::ShowCorrectInEditor(TKivEqEditor &Editor)
{
    TKivEqDocument &document = Editor.EqDocument();
    try {
        if (GetSolutionCount() == 0) {
            document.SetInterpretFunctions(false);
            Editor.SetText(QStringLiteral("No Solution"));
        } else {
            Editor.SetText(GetOutputText(-1));
        }
    } catch (const TarnwellError &) {
        document.SetInterpretFunctions(false);
        Editor.SetText(QStringLiteral("!!ERROR PARSING ANSWER"));
    }
}

void TZynInputField::ClearResponse(TZynControlInfo &Info)
{
    Correct = false;
    Finished = false;
    Response.clear();
    if (TKivEqEditor *editor = editorOf(Info)) {
        editor->Clear();
        ApplyLook(*editor);
    }
}

void TZynInputField::ClearMarks(TZynControlInfo &Info)
{
    Correct = false;
    Finished = false;
    if (TKivEqEditor *editor = editorOf(Info))
        ApplyLook(*editor); // repaints, with or without the wrong-answer mark
}

void TZynInputField::Finish(TZynControlInfo &Info)
{
    Finished = true;
    if (TKivEqEditor *editor = editorOf(Info))
        ApplyLook(*editor); // repaints, with or without the wrong-answer mark
}
