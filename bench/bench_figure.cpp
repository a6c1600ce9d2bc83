// Drawing a figure of 200 mixed elements into 400 x 300, antialiased: 60
// lines (a third dashed, a third with arrow heads), 40 rectangles (half
// filled), 30 ellipses (one turned by 30 degrees), 30 polylines of 8 points,
// 20 polygons, 19 plain texts and a 32 x 32 picture. One draw is one
// iteration: it clears the bitmap and evaluates every element again.
#include "objects/figure/ZynFigure.h"
#include "utils/TextLineCodec.h"

#include <QBuffer>
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// The figure's direct children add up to 60 + 40 + 30 + 30 + 20 + 19 + 1 = 200, which the
// benchmark checks after loading; points count as part of their polyline or polygon. A changed
// loop limit needs a changed check.
QByteArray figureXml()
{
    QByteArray xml = "<figure width='400' height='300' aashapes='true' aatext='true'>";
    // i % 3 selects dashed (0), arrow head (1) or plain (2), so no line is both dashed and
    // arrowed. The thickness alternates between 1 and 3: for i = 3 it is 1 + 1 * 2.
    for (int i = 0; i < 60; ++i)
        xml += QStringLiteral("<line originx='%1' originy='%2' angle='%3' length='%4' style='%5' arrows='%6'"
                              " thickness='%7'/>")
                   .arg(10 + i * 6)
                   .arg(20 + (i * 37) % 260)
                   .arg(i * 13)
                   .arg(40 + i % 50)
                   .arg(i % 3 == 0 ? "Dashed" : "Solid")
                   .arg(i % 3 == 1 ? "arHead" : "arNone")
                   .arg(1 + i % 2 * 2)
                   .toUtf8();
    // Every rectangle names a back colour, but only those with odd i ask for a solid fill.
    for (int i = 0; i < 40; ++i)
        xml += QStringLiteral("<rectangle originx='%1' originy='%2' width='30' height='20' fill='%3'"
                              " backcolor='clYellow'/>")
                   .arg((i * 53) % 360)
                   .arg((i * 29) % 270)
                   .arg(i % 2 ? "fSolid" : "fUnfilled")
                   .toUtf8();
    for (int i = 0; i < 30; ++i)
        xml += QStringLiteral("<ellipse insertx='0.5' inserty='0.5' originx='%1' originy='%2' width='40'"
                              " height='24' angle='%3' fill='fSolid' backcolor='clAqua'/>")
                   .arg((i * 61) % 380 + 10)
                   .arg((i * 43) % 280 + 10)
                   .arg(i == 0 ? 30 : 0)
                   .toUtf8();
    for (int i = 0; i < 30; ++i) {
        xml += QStringLiteral("<polyline originx='%1' originy='%2' width='80' height='40' color='clBlue'>")
                   .arg((i * 47) % 320)
                   .arg((i * 31) % 260)
                   .toUtf8();
        // Dividing by 7.0 keeps the fractions, with x going from 0 to 1. The values of k * k % 7
        // are 0, 1, 4, 2, 2, 4, 1, 0, so the line rises and falls.
        for (int k = 0; k < 8; ++k)
            xml += QStringLiteral("<point x='%1' y='%2'/>").arg(k / 7.0).arg((k * k % 7) / 7.0).toUtf8();
        xml += "</polyline>";
    }
    for (int i = 0; i < 20; ++i)
        xml += QStringLiteral("<polygon originx='%1' originy='%2' width='30' height='30' fill='fSolid'"
                              " backcolor='clLime'><point x='0' y='0'/><point x='1' y='0'/><point x='0.5'"
                              " y='1'/></polygon>")
                   .arg((i * 71) % 360)
                   .arg((i * 23) % 260)
                   .toUtf8();
    for (int i = 0; i < 19; ++i)
        xml += QStringLiteral("<text originx='%1' originy='%2' value='Label %3' fontsize='9'/>")
                   .arg((i * 83) % 340)
                   .arg((i * 41) % 280)
                   .arg(i)
                   .toUtf8();
    // The picture is made and encoded in memory, so the benchmark needs no image file. A new
    // QImage has undefined pixels until it is filled.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(QColor(20, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The PNG bytes go in as Base64 text, since raw binary cannot stand in XML.
    xml += "<picture originx='300' originy='200' width='64' height='48'>" +
           BytesToBase64Lines(png).join(QStringLiteral("\r\n")).toUtf8() + "</picture>";
    return xml + "</figure>";
}

void BM_Figure200Elements(benchmark::State &state)
{
    // Building the XML and loading the figure happen once, outside the loop; only Paint and the
    // pixel read are timed.
    TZynFigure figure(nullptr);
    QBuffer input;
    // The data must be set before the buffer is opened, as QBuffer ignores setData while open.
    input.setData(figureXml());
    input.open(QIODevice::ReadOnly);
    figure.LoadFromStream(input);
    // Elements lost in loading would make the drawing look faster than it is.
    if (figure.Children().size() != 200)
        state.SkipWithError("the figure does not have 200 elements");
    // The painter is given the bitmap's address, so the bitmap is declared first and destroyed
    // last.
    Bitmap32 bitmap;
    TGR32ShapePainter painter;
    painter.SetBuffer(&bitmap);
    TViewPort viewport;
    for (auto _ : state) {
        // Paint reports trouble through the returned text; an empty one means that the draw
        // succeeded.
        const QString error = figure.Paint(painter, viewport);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(bitmap.Pixel(200, 150));
    }
}
BENCHMARK(BM_Figure200Elements)->Unit(benchmark::kMillisecond);

} // namespace
