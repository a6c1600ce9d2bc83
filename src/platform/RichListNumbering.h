// The numbers and texts of list markers. Markers are counted in the order a
// list of items is laid out, one counter per list style and level: a marker
// adds one to its level's counter (or restarts it at its start value) and
// restarts the deeper levels that reset with a higher one.
#pragma once

#include <QString>
#include <map>
#include <vector>

class RichMarkerItem;
class RichStyleSheet;
struct RichListLevel;

class RichListNumbering {
public:
    explicit RichListNumbering(const RichStyleSheet &sheet) : FSheet(sheet) {}

    struct Marker {
        const RichListLevel *Level = nullptr; // none without a valid list style and level
        int Counter = 0;
        QString Text; // the marker text (empty for picture markers)
    };
    // Counts a marker and returns what it shows.
    Marker next(const RichMarkerItem &marker);

    // A number written as a list level type writes it (decimal, letters,
    // Roman numerals).
    static QString formatNumber(const RichListLevel &level, int number);

private:
    const RichStyleSheet &FSheet;
    std::map<int, std::vector<int>> FCounters; // list style -> counter per level
};
