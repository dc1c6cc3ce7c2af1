// The marks as a user meets them: a box read only in part is framed in a
// colour that stands out, in a light box and a dark one, and its tooltip
// says how it was read; a result no barrel can have says why; and the
// reading notes themselves, for every kind of text a box can hold.
#include "Pictures.h"
#include "TableFixture.h"
#include "reading.h"

#include <QColor>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace {

// The contrast of two colours as accessibility guidelines measure it.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class TestMarks : public QObject, public TableFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpAll(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void readNotes_data();
    void readNotes();
    void marksOnBoxes_data();
    void marksOnBoxes();
    void marksOnResults_data();
    void marksOnResults();
    void markReadableInDarkBox();
    void markKeptWithTheFocus();
};

void TestMarks::readNotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("note");
    QTest::newRow("a number") << "27.0" << "";
    QTest::newRow("blanks around it") << "  .308\t " << "";
    QTest::newRow("an exponent") << "1e1" << "";
    QTest::newRow("a comma")
        << "1,5"
        << R"(read as 1: the decimal point is ".", not ","; the text after "1" is not part of the number)";
    QTest::newRow("a unit after it") << "5.0in"
                                     << R"(read as 5.0: the text after "5.0" is not part of the number)";
    QTest::newRow("an e without digits") << "1e+"
                                         << R"(read as 1: the text after "1" is not part of the number)";
    QTest::newRow("empty") << "" << "read as 0: the box is empty";
    QTest::newRow("only blanks") << "   " << "read as 0: the box is empty";
    QTest::newRow("right-to-left override")
        << u"\u202E123"_s << "read as 0: the box starts with U+202E, which is not part of a number";
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s
                                         << u"read as 0: \"\u0661\" is not one of the digits 0 to 9"_s;
    QTest::newRow("full-width digit after one")
        << u"1\uFF12"_s
        << u"read as 1: \"\uFF12\" is not one of the digits 0 to 9; the text after \"1\" is not part of the number"_s;
    QTest::newRow("letters") << "abc"
                             << R"(read as 0: the box starts with "a", which is not part of a number)";
    QTest::newRow("a sign alone") << "-" << R"(read as 0: the box starts with "-", which is not part of a number)";
}

void TestMarks::readNotes()
{
    QFETCH(QString, text);
    QFETCH(QString, note);
    QCOMPARE(QString::fromStdString(calc::readNote(text.toStdString())), note);
    // A number read whole is a number, for the CSV file's formula rule too.
    QCOMPARE(calc::isNumberText(text.toStdString()), note.isEmpty());
}

void TestMarks::marksOnBoxes_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("a comma")
        << "textThreadLength"
        << "1,5"
        << R"(read as 1: the decimal point is ".", not ","; the text after "1" is not part of the number)";
    QTest::newRow("empty") << "textBoreSize" << "" << "read as 0: the box is empty";
    QTest::newRow("pasted U+202E") << "textCylLength" << u"\u202E123"_s
                                   << "read as 0: the box starts with U+202E, which is not part of a number";
    QTest::newRow("Arabic-Indic digit") << "textFluteWidth" << u"\u0663"_s
                                        << u"read as 0: \"\u0663\" is not one of the digits 0 to 9"_s;
}

// A box read only in part is framed and says how it was read; typing a
// number read whole takes the mark away at the next computation.
void TestMarks::marksOnBoxes()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    QLineEdit *edit = box(boxName.toLatin1());
    const QString original = edit->text();
    const QImage plain = edit->grab().toImage();
    edit->setText(text);
    click("ComputeBarrelWeight");
    QCOMPARE(QTextDocumentFragment::fromHtml(edit->toolTip()).toPlainText(), tip);
    const QImage marked = edit->grab().toImage();
    QVERIFY(marked != plain);
    // The frame: the top-left edge pixels are in the mark's colour, which
    // stands out from the box's background.
    const QColor frame = marked.pixelColor(marked.width() / 2, 1);
    const QColor back = edit->palette().color(QPalette::Base);
    QVERIFY2(contrast(frame, back) >= 3.0, qPrintable(frame.name() + " on " + back.name()));
    QVERIFY(box("textTaperLength")->toolTip().isEmpty());

    edit->setText(original);
    click("ComputeBarrelWeight");
    QVERIFY(edit->toolTip().isEmpty());
    COMPARE_PICTURES(edit->grab().toImage(), plain);
}

void TestMarks::marksOnResults_data()
{
    QTest::addColumn<QString>("bore");
    QTest::addColumn<bool>("straight");
    QTest::addColumn<QString>("weightTip");
    QTest::addColumn<QString>("stiffnessTip");
    QTest::newRow("a bore wider than the cylinder")
        << "1.5" << false << "a negative weight: the bore and the flutes take away more steel than the barrel holds"
        << "a negative deflection: the bore is wider than the barrel";
    QTest::newRow("a bore as wide as a straight barrel")
        << "1.25" << true << "a negative weight: the bore and the flutes take away more steel than the barrel holds"
        << "an infinite deflection: the bore is as wide as the barrel, which leaves no wall";
    QTest::newRow("the template's bore") << ".308" << false << "" << "";
}

void TestMarks::marksOnResults()
{
    QFETCH(QString, bore);
    QFETCH(bool, straight);
    QFETCH(QString, weightTip);
    QFETCH(QString, stiffnessTip);
    if (straight)
        click("straightTaperOption");
    box("textBoreSize")->setText(bore);
    click("ComputeBarrelWeight");
    const auto tip = [this](const char *name) {
        return QTextDocumentFragment::fromHtml(box(name)->toolTip()).toPlainText();
    };
    QCOMPARE(tip("BarrelWeightText"), weightTip);
    QCOMPARE(tip("stiffnessText"), stiffnessTip);
    QCOMPARE(QString::fromStdString(m_form->BarrelWeightText->GetMark().str()), weightTip);
}

// In a dark box the mark takes its light colour.
void TestMarks::markReadableInDarkBox()
{
    QLineEdit *edit = box("textThreadLength");
    QPalette dark = edit->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    edit->setPalette(dark);
    edit->setText("1,5");
    click("ComputeBarrelWeight");
    const QImage marked = edit->grab().toImage();
    const QColor frame = marked.pixelColor(marked.width() / 2, 1);
    QVERIFY2(contrast(frame, dark.color(QPalette::Base)) >= 3.0, qPrintable(frame.name()));
}

// A marked box given the focus keeps its mark along its edge, pixel for
// pixel, and shows the focus just inside it.
void TestMarks::markKeptWithTheFocus()
{
    QLineEdit *edit = box("textThreadLength");
    edit->setText("1,5");
    click("ComputeBarrelWeight");
    window()->setFocus();
    QVERIFY(!edit->hasFocus());
    const QImage unfocused = edit->grab().toImage();
    edit->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
    const QImage focused = edit->grab().toImage();
    QCOMPARE(focused.size(), unfocused.size());
    const int scale = int(edit->devicePixelRatioF());
    const int mark = 2 * scale;
    int inside = 0, along = 0;
    for (int x = 4 * scale; x < focused.width() - 4 * scale; ++x, ++along) {
        for (int y = 0; y < mark; ++y)
            QVERIFY2(focused.pixel(x, y) == unfocused.pixel(x, y), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        for (int y = mark; y < mark + 3 * scale; ++y)
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                ++inside;
                break;
            }
    }
    QVERIFY(along > 0);
    QCOMPARE(inside, along);
}

} // namespace

QTEST_MAIN(TestMarks)
#include "tst_marks.moc"
