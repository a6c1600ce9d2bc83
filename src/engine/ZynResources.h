// The engine's shared pictures and the names of the resource-link
// categories: the faces of the picture buttons (Check Answer, Continue, Done,
// the multiple-choice and graph buttons...), the icons of popup steps and the
// detour-link button, the headers of the feedback popup and the graphics of
// the "correct" popup. Every picture is drawn here with QPainter when first
// asked for; nothing is read from files.
#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// The face a picture button shows.
enum class TZynButtonFace { Up, Hot, Down, Disabled, DisabledDown };

// Items of the button picture list.
enum TZynImageItem : int {
    zimCheckAnswer = 0,  // "CheckAnswerSize" 112 x 25
    zimContinue = 1,     // "ContinueSize" 92 x 25
    zimBackToEx = 2,     // "BackToExSize" 122 x 25
    zimChoice = 3,       // multiple-choice answer buttons 15 x 15
    zimGraphButtons = 4, // "GraphButtons", 18 wide
    zimZoom = 5,         // "New Zoom Button", 15 high
    zimSDGrapher = 6,    // "SDGrapher" 29 x 27
    zimCheckAnswerLarge = 7, // "CheckAnswerSize" 121 x 27
    zimDone = 8,         // "Done size" 79 x 25
    zimModalDone = 9,    // "ModalDone" 62 x 25
};

// The headers of the feedback popup.
enum class TZynPopupHeader { Default, Correct, Information };

class TZynResources {
public:
    static constexpr int ImageCount = 10;

    // The description of an item of the button list, and its pictures' size.
    static QString ImageDescription(int Item);
    static QSize ImageSize(int Item);
    // A button face of an item with a caption drawn on it (items 3 to 6 draw
    // their own glyph and take no caption), at the item's size unless Size
    // is given. An item out of range gives a null pixmap.
    QPixmap ButtonFace(int Item, TZynButtonFace Face, const QString &Caption = {}, QSize Size = {});

    // The drawing grapher's pictures (item 6, 29 x 27): 0 the magnifying
    // glass of a live grapher, 2 the face of a right drawing, 3 of a wrong
    // one. Any other index gives a null pixmap.
    QPixmap GrapherFace(int Picture, TZynButtonFace Face);
    // The status line of a grapher drawn in its window.
    static QString GrapherInstruction()
    {
        return QStringLiteral("Click the magnifying glass to graph your answer.");
    }

    // The multiple-choice glyph strip: 14 glyphs of 15 x 15 pixels. Radio
    // buttons: 1 up, 2 down, 4 disabled; tick boxes: 7 up, 8 down, 9
    // disabled. Marks after the last try: 3 chosen and right, 0 chosen and
    // wrong, 6 right but not chosen; 12 ticked and right, 11 ticked and
    // wrong, 13 right but not ticked. 5 and 10 are blank. An index out of
    // range gives a null pixmap.
    static constexpr int ChoiceGlyphCount = 14;
    static QSize ChoiceGlyphSize() { return {15, 15}; }
    QPixmap ChoiceGlyph(int Index);

    // The popup list: item 0, the icons of popup steps (one per resource-link
    // category, 25 x 25); item 1, the detour-link button (87 x 29).
    static QSize PopupIconSize() { return {25, 25}; }
    static QSize DetourLinkSize() { return {87, 29}; }
    int PopupIconCount() const { return GetCategoryCount(); }
    QPixmap PopupIcon(int Index, TZynButtonFace Face);
    QPixmap DetourLinkFace(TZynButtonFace Face);

    // Header pictures of the feedback popup: 45, 50 and 45 pixels high.
    QPixmap PopupHeader(TZynPopupHeader Header, int Width);
    // The graphics of the "correct" popup: 0 to 4 messages, 5 a star, 6 the
    // shaped background (black is transparent).
    static constexpr int CorrectGraphicCount = 7;
    QPixmap CorrectGraphic(int Index);

    // The resource-link categories: "More Info", "Data Table", "Figure",
    // "Graph/Chart", "Reference", "Definition".
    int GetCategoryCount() const;
    // Empty for an index out of range.
    QString GetCategory(int Index) const;

private:
    // Images, not pixmaps: the instance outlives the application object.
    QHash<QString, QImage> FCache;
};

// The one instance, made on first use (a QGuiApplication must exist).
TZynResources &ZynResources();
