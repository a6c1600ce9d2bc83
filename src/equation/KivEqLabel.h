// A read-only equation drawn in a windowless-style control: sized to the
// equation, aligned inside its bounds, or showing its text literally (text
// mode) or an error text when the markup does not parse.
#pragma once

#include "platform/Alignment.h"
#include "platform/Color.h"
#include "platform/Font.h"

#include <QWidget>
#include <memory>

class TKivEqDocument;
class FontMetrics;


class TKivEqLabel : public QWidget {
public:
    explicit TKivEqLabel(QWidget *parent = nullptr);
    ~TKivEqLabel() override;

    TKivEqDocument &EqDocument() const { return *FEqDocument; }

    // Clears EqError; a markup error sets it and passes on to the caller.
    void SetText(const QString &value);
    QString GetText() const;
    bool TextMode() const { return FTextMode; }
    void SetTextMode(bool value);
    bool IncludeLeading() const { return FIncludeLeading; }
    void SetIncludeLeading(bool value);
    TKivHAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TKivHAlignment value);
    TKivVAlignment VAlignment() const { return FVAlignment; }
    void SetVAlignment(TKivVAlignment value);
    bool EqError() const { return FEqError; }
    const QString &ErrorText() const { return FErrorText; }
    void SetErrorText(const QString &value) { FErrorText = value; AdjustSize(); update(); }
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; update(); }
    const Font &EqFont() const { return FFont; }
    void SetEqFont(const Font &font);
    // Where text is measured (the screen's unless set).
    void SetFontMetricsSource(FontMetrics *metrics);

    int GetAscent() const;
    int GetDescent() const;
    QSize GetContentSize() const;
    // Where the content's top-left corner lands inside the control.
    QPoint ContentOffset() const;
    // Proposes the content size when auto-sizing applies.
    virtual bool CanAutoSize(int &newWidth, int &newHeight) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void AdjustSize();
    QString ShownText() const;
    FontMetrics &Metrics() const;

    std::unique_ptr<TKivEqDocument> FEqDocument;
    bool FTextMode = false;
    QString FText;
    bool FIncludeLeading = false;
    TKivHAlignment FAlignment = taLeftJustify;
    TKivVAlignment FVAlignment = taTop;
    bool FEqError = false;
    QString FErrorText = QStringLiteral("!!ERROR");
    bool FTransparent = true;
    bool FAutoSize = true;
    TColor FColor = clBtnFace;
    Font FFont{QStringLiteral("Times New Roman"), 20};
};
