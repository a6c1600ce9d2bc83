// The palette data module, shared by the answer tool palettes: the table of
// template and symbol buttons (name, faces in the 27 x 27 strip, group, what
// a click does) and the face strips, which are drawn here rather than loaded.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TKivEqEditor;

enum class TPaletteAction { TypeChar, InsertOperator, InsertSymbol, Template };

struct TPaletteButton {
    const char *Name;
    std::array<int, 4> Faces; // normal, disabled, pressed, mouse-over
    int Group;
    TPaletteAction Action;
    int Arg; // character, operator or symbol index
    void (TKivEqEditor::*Insert)(); // for templates
    const char *Glyph; // drawn on the faces (UTF-8)
};

class TdmPalette {
public:
    static constexpr int ButtonSize = 27;
    static constexpr int GroupCount = 9;

    // The one instance, created on first use.
    static TdmPalette &Instance();

    static const TPaletteButton *Table();
    static int TableCount();
    static QStringList DefaultButtons();
    // The entry of a name (any case), or none.
    const TPaletteButton *FindButton(const QString &name) const;
    // Runs the entry's operation on the editor.
    static void Apply(const TPaletteButton &button, TKivEqEditor &editor);

    // "27x27 Buttons": every face of the table side by side.
    const QImage &Buttons() const;
    // The same strip with at least the entry's four faces drawn. Faces are
    // drawn when first asked for: most problems show a handful of buttons,
    // and the math glyphs of the others pull fallback fonts from disk.
    const QImage &Faces(const TPaletteButton &entry) const;
    // One-button strips of four faces: "more 34x19", "undo 54x19", "help 20x19",
    // drawn when first asked for.
    static constexpr int StripHeight = 19;
    const QImage &More() const;
    const QImage &UndoStrip() const;
    const QImage &Help() const;

private:
    TdmPalette();
    QHash<QString, const TPaletteButton *> FDictionary;
    void drawFaces(const TPaletteButton &entry) const;
    mutable QImage FButtons;
    mutable std::vector<bool> FDrawn;
    mutable QImage FMore, FUndo, FHelp;
};
