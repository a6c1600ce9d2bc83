// The "You answered" hint: a small pale-yellow rounded window that shows,
// under an answer field that was finished wrong, what the student typed. It
// floats above the page, never takes the focus and lets the mouse through.
#pragma once

#include <QWidget>

class Prompt;
class QLabel;
class TKivEqLabel;

class TfrmResponseHint : public QWidget {
public:
    // Problems with the shown markup are reported through Box (when given).
    explicit TfrmResponseHint(Prompt *Box = nullptr, QWidget *Parent = nullptr);
    ~TfrmResponseHint() override;

    QWidget *shpBack = nullptr;
    QLabel *lblStatic = nullptr;
    TKivEqLabel *eqlResponse = nullptr;

    void SetInterpretFunctions(bool On);
    // Shows Text (equation markup); the same text again changes nothing.
    // Markup that cannot be read is reported and shows "!ERROR".
    void SetResponse(const QString &Text);
    // The text last set.
    const QString &Response() const { return FResponse; }

private:
    void FormCreate();
    void PlaceParts();

    Prompt *FPrompt = nullptr;
    QString FResponse;
};
