// Shared pieces of the rich-text XML tests: a style sheet with named styles,
// a stand-in control that records the fonts it is given, and loading and
// saving shortcuts.
#pragma once

#include "engine/RichViewXML.h"
#include "engine/ZynRVControlItemInfo.h"
#include "platform/RichDocument.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"

#include <QBuffer>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class TestControl : public RichControl {
public:
    explicit TestControl(QString name = {}) : Name(std::move(name)) {}
    QString className() const override { return QStringLiteral("TTestControl"); }
    void applyFont(const RichTextStyle &style) override
    {
        Fonts.push_back(style);
    }
    QString Name;
    std::vector<RichTextStyle> Fonts;
};

// Text styles Normal, Bold, Red (red 12-point bold), Uni (Unicode); paragraph
// styles Normal and Center; list style Bullets.
inline std::shared_ptr<RichStyleSheet> makeTestSheet()
{
    auto sheet = std::make_shared<RichStyleSheet>();
    sheet->TextStyles[0].StyleName = QStringLiteral("Normal");
    RichTextStyle bold;
    bold.StyleName = QStringLiteral("Bold");
    bold.Bold = true;
    RichTextStyle red;
    red.StyleName = QStringLiteral("Red");
    red.Color = clRed;
    red.Size = 12;
    red.Bold = true;
    RichTextStyle uni;
    uni.StyleName = QStringLiteral("Uni");
    uni.Unicode = true;
    sheet->TextStyles.push_back(bold);
    sheet->TextStyles.push_back(red);
    sheet->TextStyles.push_back(uni);
    sheet->ParaStyles[0].StyleName = QStringLiteral("Normal");
    RichParaStyle center;
    center.StyleName = QStringLiteral("Center");
    center.Alignment = RichAlignment::Center;
    sheet->ParaStyles.push_back(center);
    RichListStyle bullets;
    bullets.StyleName = QStringLiteral("Bullets");
    bullets.Levels.emplace_back();
    sheet->ListStyles.push_back(bullets);
    return sheet;
}

// A reader or writer set up as problems use it: styles by name, no style
// sheet and no background written, the sheet of the document kept.
inline void useProblemSettings(TRichViewXML &xml)
{
    xml.StyleLoadingMode = slmIgnore;
    xml.SaveStyles = false;
    xml.SaveBackground = false;
    xml.SaveStyleNames = true;
    xml.UseStyleNames = true;
}

inline QByteArray imageFile(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage testImage(int w = 4, int h = 3)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixel(1, 1, qRgb(200, 100, 50));
    return image;
}

inline QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}
