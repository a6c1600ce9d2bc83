// A client of the remote math server, as the answer language uses it: one
// text answer per expression and evaluate flag. Server problems are not
// raised: the answer is then a text beginning "Error: " and the error flag is
// set. The player supplies the implementation that talks to the server.
//
// Figures also ask for pictures: an expression typeset, or plotted, by the
// server. A client that cannot make pictures gives none.
#pragma once

#include <QImage>
#include <QString>

class MathServerClient {
public:
    virtual ~MathServerClient() = default;

    // Requests ask the server to evaluate the expression (MEVAL) rather than
    // only to rewrite it (MATH).
    virtual void SetEvaluate(bool Flag) = 0;
    // The server's text answer for Expression ("*^" already turned into
    // "*10^"); the last answer is cached.
    virtual QString GetText(const QString &Expression) = 0;
    // The last answer was an error text.
    virtual bool ErrorFlag() const = 0;

    // --- Pictures -----------------------------------------------------------
    // The server asked (empty: the client's default); each setting is kept
    // for the requests that follow.
    virtual void SetServerURL(const QString &URL) { FServerURL = URL; }
    // A plot of the expression instead of its typeset form, of the size in
    // pixels (0: the server chooses).
    virtual void SetPlot(bool Flag) { FPlot = Flag; }
    virtual void SetPlotWidth(int Pixels) { FPlotWidth = Pixels; }
    virtual void SetPlotHeight(int Pixels) { FPlotHeight = Pixels; }
    // Sent as "&srcid=" when not blank.
    virtual void SetSourceId(const QString &Id) { FSourceId = Id; }
    // The server's picture of the expression, or a null image when it sent
    // none (no connection, an error answer, an answer that is no picture).
    virtual QImage GetImage(const QString &Expression) { return {}; }

protected:
    QString FServerURL;
    bool FPlot = false;
    int FPlotWidth = 0;
    int FPlotHeight = 0;
    QString FSourceId;
};
