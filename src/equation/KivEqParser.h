// The markup parser: reads equation markup into an equation tree.
//
// A recursive-descent parser over the symbols of TKivEqParserScanner, one
// method per production. Every production appends what it builds to the list
// it is given: the document for the top-level row, an argument row below it.
// A structure is appended before its arguments are read, so after a failure
// the tree holds everything read so far.
//
// Errors: a syntax error is reported through the error handler with its code,
// the message of the code and the column of the offending symbol (the
// document's handler raises at once, so the first error ends the parse).
// Conversion errors raise their own messages directly ("Argument of CNUM must
// be a number", "Invalid parameter for number of points in @SIZE.").
//
// Limits, so that no input can exhaust the stack, the memory or the time of
// laying it out: a text longer than KivEqMaxMarkupLength, nesting deeper than
// KivEqMaxNesting and a matrix of more than KivEqMaxMatrixCells cells (rows
// times the longest row, as the markup writes it) are refused with an error
// of their own, as is a CHECK whose two lists differ in length.
#pragma once

#include "equation/KivEqParserScanner.h"

#include <QString>
#include <functional>
#include <vector>

class TKivEqDocument;
class TKivEqList;
class TKivEqRow;

constexpr int KivEqMaxMarkupLength = 32768;
constexpr int KivEqMaxNesting = 64;
constexpr int KivEqMaxMatrixCells = 10000;

// Error codes besides the symbol codes.
enum TKivEqParseErrorCode : int {
    // 109 to 118: the non-terminals with alternatives.
    epeEqOverUnder = 109,
    epeEqMixedNum,
    epeEqParenChar,
    epeEqOperator,
    epeEqNum3,
    epeEqNum2,
    epeEqSub,
    epeEqSuper,
    epeEqText,
    epeEqNode,
    epeTrailingText = 200,
    // Errors that carry their own message (limits and malformed constructs).
    epeOwnMessage = 300,
};

struct TKivEqParseError {
    int Code = 0;
    int Line = 0;
    int Col = 0;
    QString Data;
    QString Message;
};

class TKivEqParser {
public:
    using TErrorHandler = std::function<void(const TKivEqParseError &error)>;

    TKivEqParser();
    virtual ~TKivEqParser();

    // The document that receives the nodes; its options steer the reading
    // of mixed numbers, currency, numbers in parentheses and CNUM.
    void SetDocument(TKivEqDocument *document) { FDocument = document; }
    void SetSource(const QString &text);
    // Called for every stored error; a handler that raises ends the parse.
    void SetOnError(TErrorHandler handler) { FOnError = std::move(handler); }

    // Reads the source into the document.
    void ParseEqMarkup();

    // The text of an error code.
    virtual QString ErrorMessage(int code, const QString &data) const;

    const std::vector<TKivEqParseError> &Errors() const { return FErrors; }
    bool Successful() const { return FErrors.empty(); }

    static QString Version() { return QStringLiteral("0.0.0.166"); }

    // Whether a number form ("@CNUM{...}", "@CURR{...}", "@NEGP{...}")
    // reads back without error. The typed-number tokenizer accepts shapes
    // these forms cannot carry (a currency sign between digits, an unclosed
    // parenthesis); such numbers are written as plain text instead.
    static bool IsReadableNumberForm(const QString &form);
    // Whether the number form, read with the document's number settings,
    // shows exactly `text` again. Forms regroup and pad what they read
    // ("0,200" comes back as " 200"), so a number written in a form it does
    // not come back from would change what the student typed on every save.
    static bool NumberFormShows(const TKivEqDocument &document, const QString &form, const QString &text);

private:
    // Parses the source into list (the document, or a scratch row).
    void ParseInto(TKivEqList &list);

    // ---- symbols ----
    void Get();
    void Expect(int code);
    // Reports the error `code` at the look-ahead symbol (stored only when the
    // last error lies more than one symbol back).
    void SynErr(int code);
    // Reports an error with its own message at `at`; the parse cannot go on.
    [[noreturn]] void Fail(const QString &message, const TKivEqSymbol &at);
    void StoreError(int code, const TKivEqSymbol &at, const QString &message);
    QString LexString() const { return FScanner.Lexeme(FToken); }

    // ---- productions ----
    void EqList(TKivEqList &list);
    void EqNode(TKivEqList &list);
    void EqText(TKivEqList &list);
    void EqEntity(TKivEqList &list);
    void EqOperator(TKivEqList &list);
    void EqParenChar(TKivEqList &list);
    void EqGroup(TKivEqList &list);
    void EqInput(TKivEqList &list);
    void EqStructure(TKivEqList &list);
    void EqRoot(TKivEqList &list);
    void EqMixedNum(TKivEqList &list);
    void EqMatrix(TKivEqList &list);
    void EqCheck(TKivEqList &list);
    void EqLimits(TKivEqList &list);
    void EqSize(TKivEqList &list);
    void EqNumGroup(TKivEqList &list);
    void EqLegacyNum(TKivEqList &list);
    void EqNum2(TKivEqList &list);
    void EqNum3(TKivEqList &list);
    void EqNegParens(TKivEqList &list);

    // Reads "{" then the rows of a structure separated by ";" then "}".
    void StructureArgs(TKivEqList &structure, int first, int count);
    // digits: a text run continued by operator characters and text runs.
    QString Digits();
    // Number text of CURR and NEGP in the document's decimal mark.
    QString WithDocumentDecimal(QString digits) const;
    // The keyword just read, without "@".
    QString KeywordName() const;

    TKivEqParserScanner FScanner;
    TKivEqSymbol FToken;     // the symbol read last
    TKivEqSymbol FLookahead; // the next symbol
    int FErrDist = 2;
    int FDepth = 0;
    TKivEqDocument *FDocument = nullptr;
    TErrorHandler FOnError;
    std::vector<TKivEqParseError> FErrors;
};
