// The label that stands in rich text where an object's control could not be
// made: "!ERROR: " and the reference on white when the object's control
// failed, the reference and " not found" on red when the object is missing
// (shown only in preview). It keeps the name of the object it stands for, so
// that the real control can replace it once that object exists.
#pragma once

#include <QLabel>

class TErrLabel : public QLabel {
    Q_OBJECT

public:
    TErrLabel(const QString &Caption, const QString &ObjectName, QWidget *Parent = nullptr);

    // The name of the object the label stands for.
    const QString &KeptName() const { return FKeptName; }

private:
    QString FKeptName;
};
