// A name as a hash key that matches in any case: two keys are equal when
// their texts are equal case-folded (QString::toCaseFolded, the simple
// folding of each code point), and hash alike. Unlike a key made with
// toCaseFolded, no folded copy of the text is made: the key shares the
// name's text, and the folding is done while hashing and comparing.
#pragma once

#include <QString>

class FoldedName {
public:
    FoldedName() = default;
    // Implicit: a plain name is what a lookup is made with.
    FoldedName(const QString &Name) : FName(Name) {}

    const QString &name() const { return FName; }

    friend bool operator==(const FoldedName &A, const FoldedName &B) { return FoldedEqual(A.FName, B.FName); }
    friend size_t qHash(const FoldedName &Key, size_t Seed = 0) { return FoldedHash(Key.FName, Seed); }

    static bool FoldedEqual(QStringView A, QStringView B);
    static size_t FoldedHash(QStringView Text, size_t Seed);

private:
    QString FName;
};
