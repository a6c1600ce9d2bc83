// The maker of the rich-text style sheet that every problem of a panel uses:
// the named text and paragraph styles problem documents refer to by name.
// Kind 3 bases the sheet on Arial 10, every other kind on Times New Roman 11
// (fontconfig substitutes the faces).
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class RichStyleSheet;

class TZynFactory {
public:
    explicit TZynFactory(uint8_t Kind);
    virtual ~TZynFactory() = default;

    uint8_t Kind() const { return FKind; }
    const QString &BaseFontName() const { return FBaseFontName; }
    int BaseSize() const { return FBaseSize; }

    // A new style sheet; the caller owns it.
    virtual std::unique_ptr<RichStyleSheet> CreateStyle() const;

    // The module's factory, of kind 1.
    static const TZynFactory &Global();

private:
    uint8_t FKind;
    QString FBaseFontName;
    int FBaseSize;
};
