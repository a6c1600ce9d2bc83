// The answer tool palette: template and symbol buttons in two columns, plus
// Undo, More and Help, acting on the attached equation editor only while that
// editor holds the focus. Drawn on a rounded background of the palette colour.
#pragma once

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "equation/KivEqEditor.h"

class Prompt;
class TKivEqEditor;
class TKivImageButton;
class TfrmMorePalette;

class TfrmToolPalette : public QWidget {
public:
    // Template buttons carry this tag; a rebuild removes them.
    static constexpr int TemplateTag = 123;

    explicit TfrmToolPalette(QWidget *parent = nullptr);
    ~TfrmToolPalette() override;

    void BuildButtons(const QStringList &names);
    void BuildDefaultButtons();
    void ButtonClick(TKivImageButton *sender);
    void UpdateButtons();
    void SetEditor(TKivEqEditor *editor);
    TKivEqEditor *Editor() const { return FEditor; }
    void ShowMorePalette();
    void DoHelp();
    void SetMoreButtons(const QStringList &names);
    void SetHelpEnabled(bool value);
    void SetAlwaysEnabled(bool value);
    void SetOnGetEditor(std::function<void(TfrmToolPalette &sender, TKivEqEditor *&editor)> event);
    void SetPanelMode(bool value);
    // Where a click on a button without an operation is reported.
    void SetPrompt(Prompt *prompt) { FPrompt = prompt; }

    std::function<void(TfrmToolPalette &sender)> OnHelp;

    TKivImageButton *btnUndo() const { return FUndoButton; }
    TKivImageButton *btnMore() const { return FMoreButton; }
    TKivImageButton *btnHelp() const { return FHelpButton; }
    TfrmMorePalette *MorePalette() const { return FMorePalette; }
    QList<TKivImageButton *> TemplateButtons() const;
    // The background as last painted.
    const QImage &Background() const { return FBackground; }
    void PaintBackground();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void EditorUndoChanged(TKivEqEditor &editor);
    void FixedButtonClick(TKivImageButton *sender);

    QPointer<TKivEqEditor> FEditor;
    TfrmMorePalette *FMorePalette = nullptr;
    std::unique_ptr<QStringList> FMoreNames;
    QImage FBackground;
    bool FAlwaysEnabled = false;
    std::function<void(TfrmToolPalette &, TKivEqEditor *&)> FOnGetEditor;
    TKivImageButton *FUndoButton;
    TKivImageButton *FHelpButton;
    TKivImageButton *FMoreButton;
    Prompt *FPrompt = nullptr;
};
