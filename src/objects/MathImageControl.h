// The on-page control of a math image and of a math variable: an equation
// label that shows the math server's picture when it has one, and its
// equation text otherwise. With a picture it takes the picture's size, paints
// it at its top-left corner (on its colour unless transparent), and sits the
// descent offset above the text baseline.
#pragma once

#include "objects/ZynEqControls.h"

#include <QImage>
#include <optional>

class TMathImageControl : public TZynEqLabel {
public:
    explicit TMathImageControl(QWidget *Parent = nullptr);

    // A copy of the picture (null: none, the label shows its text again).
    void SetImage(const QImage *Picture);
    const QImage *Image() const { return FImage ? &*FImage : nullptr; }
    int DescentOffset = 0;

    std::optional<int> baselineDescent() const override;
    bool CanAutoSize(int &newWidth, int &newHeight) const override;
    void FitContent() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::optional<QImage> FImage;
};
