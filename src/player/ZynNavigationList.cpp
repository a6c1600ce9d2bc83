/*
 * Turns the XML text of a navigation list into a TZynNavigationList and answers simple questions
 * about its items. The root element fixes the mode first, because the mode decides which
 * attributes of each "ex" child are read and how its score is worked out. Unreadable numbers fall
 * back to defaults, whereas a missing or unknown root ends the read with a TarnwellError. The
 * score and name methods work on the fields the reader filled in, with a negative score standing
 * for an item not attempted.
 */
#include "player/ZynNavigationList.h"

#include "platform/XmlParser.h"
#include "utils/Error.h"
#include "utils/KivMath.h"

namespace {

// Text that is not entirely a whole number gives Default: " 7 " reads as 7, but "2.5" and empty
// text do not convert.
int intAttr(const XmlNode &N, const char *Name, int Default)
{
    bool ok = false;
    const int v = N.attribute(QLatin1String(Name)).trimmed().toInt(&ok);
    return ok ? v : Default;
}

double decimalAttr(const XmlNode &N, const char *Name, double Default)
{
    bool ok = false;
    const double v = N.attribute(QLatin1String(Name)).trimmed().toDouble(&ok);
    // A non-finite score would never compare sensibly with the points.
    return ok && std::isfinite(v) ? v : Default;
}

// Letter case and surrounding blanks are ignored; any other text, empty included, counts as false.
bool boolAttr(const XmlNode &N, const char *Name)
{
    const QString v = N.attribute(QLatin1String(Name)).trimmed().toLower();
    return v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("on") || v == QLatin1String("1");
}

QString textAttr(const XmlNode &N, const char *Name)
{
    return N.attribute(QLatin1String(Name));
}

} // namespace

bool TZynExerciseInfo::IsCorrect() const
{
    return FloatEquals(Score, Points);
}

bool TZynExerciseInfo::IsPartial() const
{
    // The test for above 0 keeps out unattempted items, whose score is negative: with 4 points,
    // 2.5 is partial, while 0 and -1 are not.
    return Score > 0 && !IsCorrect();
}

bool TZynExerciseInfo::IsZero() const
{
    return Score == 0;
}

QString TZynExerciseInfo::GetDisplayName() const
{
    if (!FullTitle.isEmpty())
        return FullTitle;
    // Names fall back from FullTitle to Title, Alias and last the Id. The reader sets no texts in
    // Test mode, so its items show their Id.
    return GetShortName();
}

QString TZynExerciseInfo::GetShortName() const
{
    if (!Title.isEmpty())
        return Title;
    if (!Alias.isEmpty())
        return Alias;
    return QString::number(Id);
}

namespace {

TZynNavigationList readList(const QByteArray &Data);

} // namespace

TZynNavigationList ReadNavigationList(const QByteArray &Data)
{
    // Whatever the XML layer raises is a failed read of the list.
    try {
        return readList(Data);
    } catch (const TarnwellError &) {
        // Rethrown as it is, so the error keeps its own message instead of being rebuilt from
        // what().
        throw;
    } catch (const std::exception &e) {
        throw TarnwellError(QString::fromUtf8(e.what()));
    }
}

namespace {

TZynNavigationList readList(const QByteArray &Data)
{
    XmlParser parser; // no DTD, no external entities, no network
    const XmlDocument doc = parser.parse(Data);
    const XmlNode root = doc.documentElement();
    if (!root)
        throw TarnwellError(QStringLiteral("Navigation XML contains no root node"));
    TZynNavigationList list;
    if (root.nameIs("navigation")) {
        list.Mode = TZynNavigationMode::ExerciseList;
        list.UseOrdinals = boolAttr(root, "useordinals");
    } else if (root.nameIs("testresults")) {
        list.Mode = TZynNavigationMode::Test;
        // A negative time spent is raised to 0, but the two limits may stay negative, and are -1
        // when not given.
        list.TimeSpent = std::max(0, intAttr(root, "timespent", 0));
        list.TimeLimit = intAttr(root, "timelimit", -1);
        list.WarningLimit = intAttr(root, "warninglimit", -1);
        list.ShowTime = boolAttr(root, "showtime");
        list.ProfView = boolAttr(root, "profview");
        list.UsePlainText = boolAttr(root, "useplaintext");
        list.HandedIn = textAttr(root, "handedin");
        list.PartialCredit = boolAttr(root, "partialcredit");
    } else if (root.nameIs("homeworkresults")) {
        list.Mode = TZynNavigationMode::Homework;
        list.PartialCredit = boolAttr(root, "partialcredit");
    } else {
        throw TarnwellError(QStringLiteral("Navigation XML contains unknown root node <%1>").arg(root.name()));
    }
    for (const XmlNode &n : root.childElements()) {
        // Skipped elements take no ordinal, so ordinals stay without gaps.
        if (!n.nameIs("ex"))
            continue;
        TZynExerciseInfo item;
        // Taken before the item is appended, so it equals the item's index in Items;
        // FirstUngradedEssay relies on this.
        item.Ordinal = int(list.Items.size());
        item.Id = intAttr(n, "id", -1);
        item.Points = intAttr(n, "points", 1);
        item.SectionId = intAttr(n, "sectionid", -1);
        switch (list.Mode) {
        case TZynNavigationMode::ExerciseList: {
            const int last = intAttr(n, "lastcorrect", -1);
            // Here lastcorrect is a flag, not a score: for a 5-point item, 1 gives 5, 0 gives 0,
            // and -1 or unreadable text gives -1.
            item.Score = last >= 1 ? item.Points : last == 0 ? 0 : -1;
            item.ObjectiveId = intAttr(n, "objectiveid", -1);
            item.Alias = textAttr(n, "idalias");
            item.Title = textAttr(n, "title");
            item.FullTitle = textAttr(n, "fulltitle");
            break;
        }
        case TZynNavigationMode::Test:
            // Here lastcorrect is the score itself and may be a fraction.
            item.Score = decimalAttr(n, "lastcorrect", -1);
            item.Essay = boolAttr(n, "essay");
            item.Graded = boolAttr(n, "graded");
            item.ExerciseId = intAttr(n, "exerciseid", -1);
            item.ChapterId = intAttr(n, "chapterid", -1);
            // Essay and Graded must be read before this check. The test for below 0 keeps the
            // first match when later essays are ungraded too.
            if (item.IsUngraded() && list.FirstUngradedEssay < 0)
                list.FirstUngradedEssay = item.Ordinal;
            break;
        case TZynNavigationMode::Homework:
            item.ExerciseId = item.Id;
            item.ChapterId = intAttr(n, "chapterid", -1);
            item.Score = decimalAttr(n, "lastcorrect", -1);
            item.InProgress = intAttr(n, "inprogress", 0);
            item.Alias = textAttr(n, "idalias");
            item.Title = textAttr(n, "title");
            item.FullTitle = textAttr(n, "fulltitle");
            break;
        }
        list.Items.push_back(std::move(item));
    }
    return list;
}

} // namespace

QString AppendServerParams(const QString &Address, const QString &Params)
{
    if (Params.isEmpty())
        return Address;
    // Params is joined unchanged, so it must bring no separator of its own: "p?a=1" with "b=2"
    // gives "p?a=1&b=2", and "p" gives "p?b=2".
    return Address + (Address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + Params;
}
