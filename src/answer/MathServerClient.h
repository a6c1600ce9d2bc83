// A client of the remote math server, as the answer language, the variables,
// the math images and the figures use it: text answers and pictures of
// expressions. Server problems are not raised: a text answer is then a text
// beginning "Error: " with the error flag set, a picture is none. The client
// caches the last answer of each kind; changing a setting empties the cache.
// The player supplies the implementation that talks to the server.
#pragma once

#include <QString>

class QImage;

class MathServerClient {
public:
    virtual ~MathServerClient() = default;

    // Requests ask the server to evaluate the expression (MEVAL) rather than
    // only to rewrite it (MATH).
    virtual void SetEvaluate(bool Flag) = 0;
    // Picture requests ask for a plot of the expression, in pixels (0: the
    // server's size). A client of text answers alone ignores them.
    virtual void SetPlot(bool Flag) {}
    virtual void SetPlotWidth(int Pixels) {}
    virtual void SetPlotHeight(int Pixels) {}
    // The server's text answer for Expression ("*^" already turned into
    // "*10^"); the last answer is cached.
    virtual QString GetText(const QString &Expression) = 0;
    // The last text answer was an error text.
    virtual bool ErrorFlag() const = 0;
    // The server's picture of Expression (white made transparent), or null
    // when it sent none; owned by the client and valid until the next
    // GetImage, a change of setting or the client's end. A client of text
    // answers alone has none.
    virtual const QImage *GetImage(const QString &Expression) { return nullptr; }
};
