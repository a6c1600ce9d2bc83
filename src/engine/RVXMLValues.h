// Value forms of the rich-text XML shared by its reader and writer: integers
// (decimal or "$" hexadecimal), booleans ("1"/"0"), colours, character sets,
// the names of enumerated values, picture data in hexadecimal and picture
// files confined to the base folder.
#pragma once

#include "platform/Color.h"
#include "platform/RichPicture.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

namespace rvxml {

// An integer in decimal or "$" hexadecimal (32 bits), or nothing.
std::optional<int> toInt(const QString &text);
// The integer, or the current value when the text is no integer.
int intOr(const QString &text, int current);
// The integer; raises ConvertError "'x' is not a valid integer value" otherwise.
int intStrict(const QString &text);
// A byte (0-255); raises ConvertError for no integer, RangeError beyond a byte.
int byteStrict(const QString &text);
// "1" true, "0" false, anything else nothing.
std::optional<bool> toBool(const QString &text);
// A colour name or integer; raises ConvertError otherwise.
TColor colorStrict(const QString &text);
// A character-set identifier or a byte; nothing for an unknown identifier,
// RangeError beyond a byte.
std::optional<int> charset(const QString &text);

QString boolText(bool value);

// Position of a name in a table of names (letter case ignored, or exact), or -1.
int indexOfName(const QString &text, std::initializer_list<const char *> names, bool exact = false);
QString nameAt(std::initializer_list<const char *> names, int index);

// Picture data: two hexadecimal digits per byte (either case on reading).
QByteArray hexToBytes(const QString &text);
QString bytesToHex(const QByteArray &bytes);

// A picture reference as a relative name with "/" between its parts: no
// "..", no absolute path, no drive; raises ERichViewXMLError otherwise.
QString confinedFileName(const QString &name);
// The file a picture reference names: a relative name inside the base folder
// (confinedFileName), also when followed through links; raises
// ERichViewXMLError otherwise.
QString confinedFilePath(const QString &baseFolder, const QString &name);
// The address of a picture reference of a document downloaded from
// documentUrl: the name's parts (a file name, not an address: "?" and "#" are
// part of it) in the document's folder on the same server; raises
// ERichViewXMLError for a name confinedFileName refuses and for a document
// address that is not absolute.
QString confinedFileUrl(const QString &documentUrl, const QString &name);

// Where the picture files of a document are read from: a reader of the
// names (a document from a server), or else the base folder.
struct FileSource {
    QString baseFolder;
    std::function<QByteArray(const QString &name)> read;
};
// The bytes of such a file (at most RichPicture::kMaxFileBytes).
QByteArray fileBytes(const FileSource &source, const QString &name);
// A picture read from such a file; its extension decides the class.
RichPicture pictureFromFile(const FileSource &source, const QString &name, RichPixelBudget &budget);

// The name table of each enumerated value, in the enums' order.
#define RVXML_NAMES(id, ...) inline constexpr std::initializer_list<const char *> id = {__VA_ARGS__}
RVXML_NAMES(kBiDiNames, "none", "ltr", "rtl");
RVXML_NAMES(kAlignNames, "left", "right", "center", "justify");
RVXML_NAMES(kLineSpacingNames, "%", "spacebetween");
RVXML_NAMES(kBorderStyleNames, "none", "single", "double", "triple", "thickinside", "thickoutside");
RVXML_NAMES(kTabAlignNames, "left", "right", "center");
RVXML_NAMES(kListTypeNames, "bullet", "picture", "imglist", "decimal", "loweralpha", "upperalpha",
            "lowerroman", "upperroman", "imglistcounter", "unibullet");
RVXML_NAMES(kMarkerAlignNames, "left", "right", "center");
RVXML_NAMES(kDocBackNames, "color", "stretch", "tile", "fixedtile", "center");
RVXML_NAMES(kCheckEventNames, "none", "sectionstart", "visible");
RVXML_NAMES(kRTFImageNames, "bmp", "emf", "wmf");
RVXML_NAMES(kTabNavNames, "none", "tab", "ctrltab");
RVXML_NAMES(kTableBorderNames, "raised", "lowered", "color", "raisedcolor", "loweredcolor");
RVXML_NAMES(kCellVAlignNames, "top", "middle", "bottom", "default");
RVXML_NAMES(kBackStyleNames, "color", "stretch", "tile", "center");
RVXML_NAMES(kVAlignNames, "baseline", "middle");
RVXML_NAMES(kTransparentModeNames, "auto", "fixed");
#undef RVXML_NAMES

} // namespace rvxml
