/*
 * Clones a small property-bearing object and checks which state the copy takes over, both when
 * CloneComponent makes the new object and when the caller hands one in. The local classes differ
 * in one respect each: a full set of properties, no invokable constructor, or none of the
 * properties. The first test follows state from source to copy, the second checks the text of the
 * errors raised when creating or writing is impossible. The moc include at the end is needed
 * because the Q_OBJECT classes are declared in a source file.
 */
#include "utils/Error.h"
#include "support/TestSupport.h"
#include "utils/KivStrUtils.h"

#include <QColor>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// A component with published state of several types, one property that is
// not stored and one that cannot be written.
class Gauge : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Level READ Level WRITE SetLevel)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor Tint READ Tint WRITE SetTint)
    Q_PROPERTY(double Scratch READ Scratch WRITE SetScratch STORED false)
    Q_PROPERTY(int Reads READ Reads)

public:
    // Qt can create an object through its meta-object only with a constructor marked Q_INVOKABLE;
    // without the mark this class would fail as FixedGauge does.
    Q_INVOKABLE Gauge() = default;

    int Level() const { return FLevel; }
    void SetLevel(int Value) { FLevel = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { FCaption = Value; }
    QColor Tint() const { return FTint; }
    void SetTint(const QColor &Value) { FTint = Value; }
    double Scratch() const { return FScratch; }
    void SetScratch(double Value) { FScratch = Value; }
    int Reads() const { return 7; }

private:
    int FLevel = 0;
    QString FCaption;
    QColor FTint;
    double FScratch = 0;
};

// The same state without an invokable constructor, and a class that lacks
// Gauge's properties.
class FixedGauge : public Gauge {
    Q_OBJECT
public:
    explicit FixedGauge(int Level) { SetLevel(Level); }
};

class Plain : public QObject {
    Q_OBJECT
};

} // namespace

TEST(CloneComponent, CopiesThePublishedStateIntoANewOrAGivenObject)
{
    // Declared before source so that it is destroyed after it. In the reverse order the parent
    // would delete a child that lives on the stack.
    QObject parent;
    Gauge source;
    source.setParent(&parent);
    source.setObjectName(QStringLiteral("G1"));
    source.SetLevel(42);
    source.SetCaption(QStringLiteral("Pressure"));
    source.SetTint(QColor(10, 20, 30));
    source.SetScratch(2.5);
    // No such property is declared, so setProperty adds a dynamic one, which the copy must carry
    // as well.
    source.setProperty("note", QStringLiteral("dynamic"));

    std::unique_ptr<QObject> made = CloneComponent(source);
    auto *copy = qobject_cast<Gauge *>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objectName(), QStringLiteral("G1"));
    EXPECT_EQ(copy->Level(), 42);
    EXPECT_EQ(copy->Caption(), QStringLiteral("Pressure"));
    EXPECT_EQ(copy->Tint(), QColor(10, 20, 30));
    EXPECT_EQ(copy->Scratch(), 0) << "not stored";
    EXPECT_EQ(copy->property("note").toString(), QStringLiteral("dynamic"));
    // The parent stays behind, which leaves the unique_ptr as the sole owner of the copy.
    EXPECT_EQ(copy->parent(), nullptr);
    // The copy is independent of its source.
    source.SetLevel(1);
    EXPECT_EQ(copy->Level(), 42);

    // Into a given object, which is returned; a derived class takes it too.
    FixedGauge into(5);
    EXPECT_EQ(&CloneComponent(source, into), &into);
    EXPECT_EQ(into.Level(), 1);
    EXPECT_EQ(into.Caption(), QStringLiteral("Pressure"));
}

TEST(CloneComponent, RefusesWhatCannotBeCopied)
{
    FixedGauge fixed(3);
    try {
        CloneComponent(fixed);
        ADD_FAILURE() << "no error";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot create a FixedGauge: the class has no invokable constructor"));
    }
    Gauge source;
    Plain other;
    try {
        // Plain has objectName from QObject but no Level, so the error names Level.
        CloneComponent(source, other);
        ADD_FAILURE() << "no error";
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Property Level does not exist"));
    }
}

#include "CloneComponentTest.moc"
