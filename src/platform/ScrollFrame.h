// A frame that shows its content through a viewport and scrolls it, like
// Qt's scroll area, but makes its scroll bars only when one is wanted.
//
// Qt's scroll area builds a viewport, two scroll bars and a holder with a
// layout for each of them whenever one is made; a problem shows many small
// views (every answer of a choice is one) that never scroll, and those
// widgets were most of the cost of making and freeing them. Here the
// scroll position and range live in the frame; a bar is made when the range
// and policy call for it to be seen, when a wheel turns over content that
// can scroll, or when someone asks for it, and from then on mirrors them.
//
// The viewport's events reach the frame's handlers (paint, mouse, wheel,
// context menu, drag and drop, resize), its own resize lays out the viewport
// and the bars, and the keyboard scrolls by steps and pages, as in Qt's
// scroll area; subclasses override the same handlers.
#pragma once

#include <QFrame>

class QScrollBar;

class ScrollFrame : public QFrame {
    Q_OBJECT

public:
    explicit ScrollFrame(QWidget *parent = nullptr);
    ~ScrollFrame() override;

    QWidget *viewport() const { return FViewport; }

    // The bars, made when first asked for (hidden while not wanted).
    QScrollBar *verticalScrollBar() const { return bar(Qt::Vertical); }
    QScrollBar *horizontalScrollBar() const { return bar(Qt::Horizontal); }
    Qt::ScrollBarPolicy verticalScrollBarPolicy() const { return axis(Qt::Vertical).Policy; }
    Qt::ScrollBarPolicy horizontalScrollBarPolicy() const { return axis(Qt::Horizontal).Policy; }
    void setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy) { setPolicy(Qt::Vertical, policy); }
    void setHorizontalScrollBarPolicy(Qt::ScrollBarPolicy policy) { setPolicy(Qt::Horizontal, policy); }

    // The scroll state of one direction, whether or not its bar exists. The
    // range runs from 0; a value is kept within it.
    int scrollValue(Qt::Orientation orientation) const { return axis(orientation).Value; }
    int scrollMaximum(Qt::Orientation orientation) const { return axis(orientation).Maximum; }
    void setScrollValue(Qt::Orientation orientation, int value);
    void setScrollMaximum(Qt::Orientation orientation, int maximum);
    void setScrollSingleStep(Qt::Orientation orientation, int step);
    void setScrollPageStep(Qt::Orientation orientation, int step);
    // Whether the bar of one direction is on screen beside the viewport
    // (placed there once its range called for it).
    bool scrollBarShown(Qt::Orientation orientation) const;

    // Places now the bars that Root and the frames inside it would place
    // once control returns to the event loop: for a widget drawn before
    // then, such as one a printout draws as it stands.
    static void PlacePendingBars(QWidget &Root);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The content moved by (dx, dy) pixels; by default the viewport's
    // pixels are scrolled.
    virtual void scrollContentsBy(int dx, int dy);
    // An event of the viewport: the ones the frame's handlers take go to
    // them; true when handled.
    virtual bool viewportEvent(QEvent *event);

    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Axis {
        QScrollBar *Bar = nullptr;
        Qt::ScrollBarPolicy Policy = Qt::ScrollBarAsNeeded;
        int Maximum = 0;
        int Value = 0;
        int SingleStep = 1;
        int PageStep = 10;
    };
    class ViewportFilter;

    Axis &axis(Qt::Orientation orientation) { return FAxes[orientation == Qt::Vertical ? 1 : 0]; }
    const Axis &axis(Qt::Orientation orientation) const { return FAxes[orientation == Qt::Vertical ? 1 : 0]; }
    QScrollBar *bar(Qt::Orientation orientation) const;
    void setPolicy(Qt::Orientation orientation, Qt::ScrollBarPolicy policy);
    void syncBar(Qt::Orientation orientation);
    void barMoved(Qt::Orientation orientation, int value);
    // Whether the range and policy call for the bar to be seen.
    bool wantsBar(Qt::Orientation orientation) const;
    void layoutChildren();
    void scheduleLayout();
    void paintCorner(QPaintEvent *event);

    QWidget *FViewport;
    ViewportFilter *FFilter;
    Axis FAxes[2];
    bool FInLayout = false;
    bool FLayoutScheduled = false;
};
