// The small frameless palette beside a drawing graph: one picture button per
// drawing tool (at most one down, all up allowed), and buttons to delete the
// selected object, clear the drawing, recolour the selection and ask for
// help. It drives one graph manager at a time and follows its tool.
#pragma once

#include "platform/Bitmap32.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class Prompt;
class TGraphManager;
class TKivImageButton;

class TfrmGraphPalette : public QWidget {
public:
    // The prompt asks the clear-all question and for colours (none: neither is asked).
    explicit TfrmGraphPalette(Prompt *Prompt, QWidget *Parent = nullptr);
    ~TfrmGraphPalette() override;

    TKivImageButton *btnSelect, *btnLine, *btnPoint, *btnCurve3, *btnCurve4, *btnArrow1, *btnArrow2, *btnRectangle,
        *btnTriangle, *btnClearAll, *btnPOlygon, *btnText, *btnHelp, *btnColor, *btnDelete;
    std::function<void()> OnHelp;

    // Binds the palette to M (none: unbound); the tool moves over from the
    // manager bound before, and the press that made M current adds no point.
    void SetManager(TGraphManager *M);
    TGraphManager *Manager() const;
    bool ShowMoreTools() const { return FShowMoreTools; }
    void SetShowMoreTools(bool Value);
    // The enabled states of Delete, Color and Clear All.
    void UpdateButtons();
    // The tool buttons from the manager's tool.
    void UpdateToolButtons();
    // The tool buttons and the tool kinds they choose.
    const std::vector<std::pair<TKivImageButton *, int>> &ToolButtons() const { return FToolButtons; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void buttonClicked(TKivImageButton *Button);
    void colorClicked();
    void layoutButtons();
    void pressToolButton(TKivImageButton *Button);

    Prompt *FPrompt;
    QPointer<TGraphManager> FManager;
    bool FShowMoreTools = false;
    Bitmap32 FBackground;
    std::vector<std::pair<TKivImageButton *, int>> FToolButtons;
};
