/*
 * Shows the caption as label text and stores the object's name separately.
 */
#include "engine/ZynErrLabel.h"

TErrLabel::TErrLabel(const QString &Caption, const QString &ObjectName, QWidget *Parent)
    : QLabel(Caption, Parent), FKeptName(ObjectName)
{
}
