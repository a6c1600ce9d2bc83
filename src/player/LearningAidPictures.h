// The small pictures on the learning-aid buttons of the problem panel's
// button bar, drawn here (no icon set is shipped): guided solution, teach me,
// fast track, animation, video, grapher, eText, ask my instructor, print.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture of the aid of that name ("guidedsolution", "sampleproblem",
// "fasttrack", "animation", "video", "sagrapher", "text", "mail", "print"),
// Size pixels large; a null pixmap for another name.
QPixmap LearningAidPicture(const QString &AidName, QSize Size);

// The same picture as an icon, drawn the first time it is shown: most of the
// aid buttons stay hidden, and drawing all of them cost every start.
QIcon LearningAidIcon(const QString &AidName, QSize Size);
