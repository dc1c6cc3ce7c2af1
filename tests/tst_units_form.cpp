// The form in the units and the decimal comma the user chose: a length a
// change chain works out in millimetres is summed and clamped in
// millimetres, results follow a change of material or units without a row,
// the Results Table's headings follow a switch, marks follow a converted
// text, and each result says what it is.
#include "CalcForm.h"
#include "FormDriver.h"
#include "SettingsFolder.h"
#include "MenuPath.h"
#include "ResultsView.h"
#include "WPrintDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestUnitsForm : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lengthChainInTheUnitsInForce_data();
    void lengthChainInTheUnitsInForce();
    void chainLengthBackInInches();
    void fluteLengthClampedInMillimetres();
    void resultsTableHeadingsFollowASwitch();
    void resultsFollowAMaterial_data();
    void resultsFollowAMaterial();
    void resultsFollowAUnitsSwitch();
    void resultTypedOverIsLeft();
    void eachResultSaysWhatItIs();
    void convertedBoxLosesItsMark();
    void captionsNameTheUnit();
    void detailsNameMillimetres();
    void keptTableInTheOtherUnitsComesBack();
    void decimalCommaOnEveryOutput();
    void unsavedChoiceIsTold();
    void keptRowOfAMaterialGoneSaysSo();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    void start(const QByteArray &settings);
    void choose(const QStringList &path);
    QTableView *openResults();

    // A data folder of the test's own; the kept table's path in it.
    QString keepIn(const QTemporaryDir &data) const;
    // A form started as the program starts, keeping the table, once its
    // kept rows are back.
    void startKeeping(const QByteArray &settings);
    void restartKeeping();

    SettingsFolder m_config;
    std::unique_ptr<CalcForm> m_form;
};

void TestUnitsForm::init()
{
    QVERIFY(m_config.make());
}

void TestUnitsForm::cleanup()
{
    m_form.reset();
    m_config.drop();
}

void TestUnitsForm::start(const QByteArray &settings)
{
    QVERIFY(m_config.write(settings));
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    QVERIFY(showInFront(*m_form));
}

QString TestUnitsForm::keepIn(const QTemporaryDir &data) const
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    return data.path() + "/barrel-weight-calculator/table"_L1;
}

void TestUnitsForm::startKeeping(const QByteArray &settings)
{
    start(settings);
    m_form->StartKeepingTable();
    QTRY_VERIFY(m_form->KeptTableRestored());
}

void TestUnitsForm::restartKeeping()
{
    m_form = std::make_unique<CalcForm>();
    QVERIFY(m_form->Create(nullptr));
    m_form->StartKeepingTable();
    QVERIFY(showInFront(*m_form));
    QTRY_VERIFY(m_form->KeptTableRestored());
}

void TestUnitsForm::choose(const QStringList &path)
{
    QString missing;
    QAction *item = menuItem(window(), path, &missing);
    QVERIFY2(item, qPrintable(missing));
    item->trigger();
}

QTableView *TestUnitsForm::openResults()
{
    QTest::keyClick(window(), Qt::Key_T, Qt::ControlModifier);
    QTableView *view = resultsView();
    return view && QTest::qWaitForWindowExposed(view->window()) ? view : nullptr;
}

void TestUnitsForm::lengthChainInTheUnitsInForce_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("taper");
    QTest::addColumn<QString>("barrel"); // what Barrel Length and Flute Length show after
    const QByteArray metric = "units=millimetres-kilograms\n";
    // 127.00 + 550 mm; through a tenth of an inch it was 678.18.
    QTest::newRow("millimetres") << metric << "varmitTaperOption" << "550" << "677.00";
    // 101.60 + 558 (the comma not read as a point); not 660.40.
    QTest::newRow("millimetres, a comma not read") << metric << "hunterTaperOption" << "558,8" << "659.60";
    QTest::newRow("millimetres, the decimal comma")
        << QByteArray(metric + "decimalComma=true\n") << "hunterTaperOption" << "558,8" << "660,40";
    // In inches the chain writes as it always did.
    QTest::newRow("inches") << QByteArray() << "varmitTaperOption" << "21.6" << " 26.6";
    QTest::newRow("inches, the decimal comma")
        << QByteArray("decimalComma=true\n") << "varmitTaperOption" << "21,6" << " 26,6";
}

void TestUnitsForm::lengthChainInTheUnitsInForce()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, group);
    QFETCH(QString, taper);
    QFETCH(QString, barrel);
    start(settings);
    click(group);
    type("textTaperLength", taper);
    QCOMPARE(read("textBarrelLength"), barrel);
    QCOMPARE(read("textFluteLength"), barrel);
    // Barrel Details finds the lengths agree.
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(m_form->Details());
    auto *note = m_form->Details()->GetWidget()->findChild<QLabel *>("lengthNote"_L1);
    QVERIFY(note);
    QCOMPARE(note->text(), QString());
}

// A length the chain wrote in mm has no inch text behind it: back in
// inches it reads as typed millimetres would, in inches with up to four
// decimals.
void TestUnitsForm::chainLengthBackInInches()
{
    start("units=millimetres-kilograms\n");
    click("varmitTaperOption");
    type("textTaperLength", "550");
    click("ComputeBarrelWeight");
    const QString weightInMm = read("BarrelWeightText");
    choose({"Barrel", "Units", "Inches and pounds"});
    // 677 mm is 26.653543 in.
    QCOMPARE(read("textBarrelLength"), "26.6535"_L1);
    QCOMPARE(read("textFluteLength"), "26.6535"_L1);
    // A box the group wrote comes back to its inch text.
    QCOMPARE(read("textCylLength"), "5.0"_L1);
    // And typed mm read the same way give the same barrel.
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    type("textBarrelLength", "677");
    type("textFluteLength", "677");
    click("ComputeBarrelWeight");
    QCOMPARE(read("BarrelWeightText"), weightInMm);
}

void TestUnitsForm::fluteLengthClampedInMillimetres()
{
    start("units=millimetres-kilograms\n");
    click("varmitTaperOption");
    type("textTaperLength", "550");
    // Held to the barrel length in mm, once.
    type("textFluteLength", "700");
    QCOMPARE(read("textFluteLength"), "677.00"_L1);
    QCOMPARE(read("textBarrelLength"), "677.00"_L1);
}

void TestUnitsForm::resultsTableHeadingsFollowASwitch()
{
    start("units=millimetres-kilograms\n");
    click("ComputeBarrelWeight");
    QTableView *view = openResults();
    QVERIFY(view);
    QStringList shown = headings(view);
    QVERIFY2(shown.contains("Barrel Weight (kg)"_L1), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains("Barrel Length (mm)"_L1), qPrintable(shown.join('|')));
    choose({"Barrel", "Units", "Inches and pounds"});
    shown = headings(view);
    QVERIFY2(shown.contains("Barrel Weight (lb)"_L1), qPrintable(shown.join('|')));
    QVERIFY2(shown.contains("Barrel Length (in)"_L1), qPrintable(shown.join('|')));
    QVERIFY2(!shown.join('|').contains("(mm)"_L1) && !shown.join('|').contains("(kg)"_L1), qPrintable(shown.join('|')));
    // The length under its inch heading is the inch value.
    const int length = shown.indexOf("Barrel Length (in)"_L1);
    QCOMPARE(view->model()->index(0, length).data().toString().toDouble(), 27.0);
}

void TestUnitsForm::resultsFollowAMaterial_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("clicked");
    QTest::newRow("inches, a barrel computed") << QByteArray() << "ComputeBarrelWeight";
    QTest::newRow("inches, fluted") << QByteArray() << "FlutingOnCheckBox";
    QTest::newRow("millimetres") << QByteArray("units=millimetres-kilograms\n") << "ComputeBarrelWeight";
    QTest::newRow("the decimal comma") << QByteArray("decimalComma=true\n") << "ComputeBarrelWeight";
}

// 416R, then titanium: the results are titanium's, as a Compute click in
// titanium shows them, and no row comes of the change.
void TestUnitsForm::resultsFollowAMaterial()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, clicked);
    start(settings);
    QAction *steel = menuItem(window(), {"Barrel", "Material"});
    QVERIFY(steel);
    QString r416, titanium;
    for (QAction *item : steel->menu()->actions()) {
        if (item->text().startsWith("416R"_L1))
            r416 = item->text();
        if (item->text().startsWith("Ti-6Al-4V"_L1))
            titanium = item->text();
    }
    QVERIFY(!r416.isEmpty() && !titanium.isEmpty());
    choose({"Barrel", "Material", r416});
    click(clicked);
    const QString weight416 = read("BarrelWeightText");
    const int rows = m_form->BarrelList->GetCount();
    choose({"Barrel", "Material", titanium});
    QCOMPARE(m_form->BarrelList->GetCount(), rows);
    const QStringList after{read("BarrelWeightText"), read("FluteWeightText"), read("stiffnessText")};
    QVERIFY(after[0] != weight416);
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), rows + 1);
    QCOMPARE((QStringList{read("BarrelWeightText"), read("FluteWeightText"), read("stiffnessText")}), after);
}

void TestUnitsForm::resultsFollowAUnitsSwitch()
{
    start({});
    click("nonstandardTaperOption");
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    const QStringList shown{read("BarrelWeightText"), read("FluteWeightText"), read("stiffnessText")};
    QVERIFY2(shown[0].endsWith(" kg"_L1), qPrintable(shown[0]));
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    click("ComputeBarrelWeight");
    QCOMPARE((QStringList{read("BarrelWeightText"), read("FluteWeightText"), read("stiffnessText")}), shown);
    // Back and forth, the inch results as computed in inches.
    choose({"Barrel", "Units", "Inches and pounds"});
    click("nonstandardTaperOption");
    const QStringList inches{read("BarrelWeightText"), read("FluteWeightText"), read("stiffnessText")};
    QVERIFY2(inches[0].endsWith(" lbs."_L1), qPrintable(inches[0]));
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    choose({"Barrel", "Units", "Inches and pounds"});
    QCOMPARE((QStringList{read("BarrelWeightText"), read("FluteWeightText"), read("stiffnessText")}), inches);
    click("ComputeBarrelWeight");
    QCOMPARE((QStringList{read("BarrelWeightText"), read("FluteWeightText"), read("stiffnessText")}), inches);
}

// A result box the user typed over, or one no computation filled, is left.
void TestUnitsForm::resultTypedOverIsLeft()
{
    start({});
    click("computeStiffness");
    type("BarrelWeightText", "about 5");
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    QCOMPARE(read("FluteWeightText"), QString());
    QVERIFY2(read("stiffnessText").endsWith(" mm"_L1), qPrintable(read("stiffnessText")));
    QAction *material = menuItem(window(), {"Barrel", "Material"});
    QVERIFY(material);
    QAction *titanium = nullptr;
    for (QAction *item : material->menu()->actions())
        if (item->text().startsWith("Ti-6Al-4V"_L1))
            titanium = item;
    QVERIFY(titanium);
    titanium->trigger();
    QCOMPARE(read("FluteWeightText"), QString());
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
}

// The form's stiffness is the shop's formula, flutes not cut; Details'
// deflection the beam with them cut; a flute weight shown with Flute on
// unchecked is not taken off the barrel's.
void TestUnitsForm::eachResultSaysWhatItIs()
{
    start({});
    QVERIFY2(buttonOf(*m_form, "computeStiffness"_L1)->toolTip().contains("flutes not cut"_L1),
             qPrintable(buttonOf(*m_form, "computeStiffness"_L1)->toolTip()));
    QVERIFY(buttonOf(*m_form, "FluteWeight"_L1)->toolTip().contains("not subtracted"_L1));
    QVERIFY(!buttonOf(*m_form, "ComputeBarrelWeight"_L1)->toolTip().isEmpty());
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(m_form->Details());
    auto *deflection = m_form->Details()->GetWidget()->findChild<QLineEdit *>("tipDeflectionText"_L1);
    QVERIFY(deflection);
    QVERIFY2(deflection->toolTip().contains("flutes cut"_L1), qPrintable(deflection->toolTip()));

    auto *flute = qobject_cast<QCheckBox *>(control("FlutingOnCheckBox"));
    QVERIFY(flute && !flute->isChecked());
    click("ComputeBarrelWeight");
    const double plain = read("BarrelWeightText").section(' ', 1, 1).toDouble();
    const double flutes = read("FluteWeightText").section(' ', 2, 2).toDouble();
    QVERIFY(flutes > 0.5);
    click("FlutingOnCheckBox");
    const double fluted = read("BarrelWeightText").section(' ', 1, 1).toDouble();
    QVERIFY2(std::abs(plain - flutes - fluted) <= 0.011, qPrintable(read("BarrelWeightText")));
}

// "558,8" in mm, the comma not read: marked as read in part; converted to
// inches it is another text, no longer marked.
void TestUnitsForm::convertedBoxLosesItsMark()
{
    start("units=millimetres-kilograms\n");
    type("textThreadLength", "558,8");
    click("ComputeBarrelWeight");
    QVERIFY(!box("textThreadLength")->toolTip().isEmpty());
    choose({"Barrel", "Units", "Inches and pounds"});
    QCOMPARE(read("textThreadLength"), "21.9685"_L1);
    QCOMPARE(box("textThreadLength")->toolTip(), QString());
    QCOMPARE(QString::fromStdString(m_form->textThreadLength->GetMark().str()), QString());
}

// In mm each length's caption names its unit; the table's columns keep
// their names with the unit once. In inches the captions are as they were.
void TestUnitsForm::captionsNameTheUnit()
{
    start({});
    const auto caption = [this](const char *name) {
        auto *label = qobject_cast<QLabel *>(control(QLatin1String(name)));
        return label ? label->text() : QStringLiteral("<none>");
    };
    QCOMPARE(caption("label_7"), "Cylinder Diameter"_L1);
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    for (int i = 1; i <= 12; ++i) {
        const QString text = caption(qPrintable(QStringLiteral("label_%1").arg(i)));
        QVERIFY2(text.endsWith(" (mm)"_L1) == (i != 9), qPrintable(text));
    }
    QCOMPARE(caption("label_9"), "Number of Flutes"_L1);
    const QString header = QString::fromStdString(m_form->TableText(false)).section('\n', 0, 0);
    QVERIFY2(header.startsWith("Barrel Length (mm)\tBore Size (mm)\t"_L1), qPrintable(header));
    choose({"Barrel", "Units", "Inches and pounds"});
    QCOMPARE(caption("label_7"), "Cylinder Diameter"_L1);
    QCOMPARE(caption("label_1"), "Barrel Length"_L1);
}

void TestUnitsForm::detailsNameMillimetres()
{
    start({});
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(m_form->Details());
    QWidget *details = m_form->Details()->GetWidget();
    const auto label = [details](const char *name) {
        auto *shown = details->findChild<QLabel *>(QLatin1String(name));
        return shown ? shown->text() : QStringLiteral("<none>");
    };
    const auto figure = [details](const char *name) {
        auto *shown = details->findChild<QLineEdit *>(QLatin1String(name));
        return shown ? shown->text() : QStringLiteral("<none>");
    };
    QCOMPARE(label("tipDeflectionLabel"), "Muzzle Deflection Under 1 lb"_L1);
    QVERIFY(figure("tipDeflectionText").endsWith(" in"_L1));
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    QVERIFY(figure("tipDeflectionText").endsWith(" mm"_L1));
    QCOMPARE(label("tipDeflectionLabel"), "Muzzle Deflection Under 1 lb (mm)"_L1);
    QCOMPARE(label("sagLabel"), "Self-Weight Sag (mm)"_L1);
    QCOMPARE(label("balancePointLabel"), "Balance Point (mm from breech face)"_L1);
    QCOMPARE(label("firstFrequencyLabel"), "First Natural Frequency"_L1);
    // Each in its label's room.
    for (const char *name : {"tipDeflectionLabel", "sagLabel", "balancePointLabel"}) {
        auto *shown = details->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(shown);
        QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width(), name);
    }
    choose({"Barrel", "Units", "Inches and pounds"});
    QCOMPARE(label("balancePointLabel"), "Balance Point (from breech face)"_L1);
}

namespace {

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Rows kept in mm, then the settings damaged (a NUL byte): the start is in
// inches, and the kept rows come back in their own units, told nothing.
void TestUnitsForm::keptTableInTheOtherUnitsComesBack()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString kept = keepIn(data);
    startKeeping("units=millimetres-kilograms\n");
    click("ComputeBarrelWeight");
    click("hunterTaperOption");
    QTRY_COMPARE(fileText(kept).count("\r\n"), 3);
    QVERIFY(fileText(kept).startsWith("Barrel Length (mm)"));
    const QStringList rows{QString::fromStdString(m_form->BarrelList->GetString(0).str()),
                           QString::fromStdString(m_form->BarrelList->GetString(1).str())};
    m_form.reset();

    QFile settings(m_config.file());
    QVERIFY(settings.open(QIODevice::Append));
    settings.write(QByteArray(1, '\0'));
    settings.close();
    MessageReader messages;
    restartKeeping();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(read("textBarrelLength"), "27.0"_L1);
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    QCOMPARE(QString::fromStdString(m_form->BarrelList->GetString(0).str()), rows[0]);
    QCOMPARE(QString::fromStdString(m_form->BarrelList->GetString(1).str()), rows[1]);
    QVERIFY(!QFile::exists(kept + ".unreadable"_L1));
    // Given in the units in force: the template's 27 in.
    const QStringList csv = QString::fromStdString(m_form->TableText(true)).split("\r\n"_L1);
    QVERIFY2(csv.value(0).startsWith("Barrel Length (in),"_L1), qPrintable(csv.value(0)));
    QVERIFY2(csv.value(1).startsWith("27.0"_L1), qPrintable(csv.value(1)));
    // The next row writes the file again whole, in inches.
    click("ComputeBarrelWeight");
    QTRY_COMPARE(fileText(kept).count("\r\n"), 4);
    QVERIFY(fileText(kept).startsWith("Barrel Length (in)"));
}

// A choice the settings file cannot take (its folder is a file) is told,
// once until one is saved again, and holds for the run.
void TestUnitsForm::unsavedChoiceIsTold()
{
    QFile blocker(m_config.path() + "/quellmark"_L1);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start({});
    MessageReader messages;
    choose({"Barrel", "Units", "Millimetres and kilograms"});
    QTRY_COMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts()[0].startsWith("The choice could not be saved in \""_L1 + m_config.file() + "\""_L1),
             qPrintable(messages.texts()[0]));
    QCOMPARE(read("textBarrelLength"), "685.80"_L1);
    choose({"Barrel", "Units", "Inches and pounds"});
    QCoreApplication::processEvents();
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(read("textBarrelLength"), "27.0"_L1);
}

// With ',' read as the decimal point, the numbers the program writes use it:
// the boxes, the results, the list's row, the Results Table, Copy All Rows
// and the page; the CSV keeps '.'.
void TestUnitsForm::decimalCommaOnEveryOutput()
{
    start("decimalComma=true\nunits=millimetres-kilograms\n");
    QCOMPARE(read("textBarrelLength"), "685,80"_L1);
    click("ComputeBarrelWeight");
    // The template: 5.18 lb, 2.35 kg; 0.001924 in, 0.04888 mm.
    QCOMPARE(read("BarrelWeightText"), " 2,35 kg"_L1);
    QCOMPARE(read("stiffnessText"), " 0,04888 mm"_L1);
    const QString row = QString::fromStdString(m_form->BarrelList->GetString(0).str());
    QVERIFY2(row.contains("2,35 kg"_L1) && row.endsWith("0,04888"_L1)
                 && !row.contains(QRegularExpression("\\d\\.\\d"_L1)),
             qPrintable(row));

    const QStringList copied = QString::fromStdString(m_form->TableText(false)).split('\n');
    const QStringList names = copied.value(0).split('\t');
    const QStringList fields = copied.value(1).split('\t');
    QCOMPARE(fields.value(names.indexOf("Barrel Length (mm)"_L1)), "685,80"_L1);
    QCOMPARE(fields.value(names.indexOf("Barrel Weight (kg)"_L1)), "2,35"_L1);
    QCOMPARE(fields.value(names.indexOf("Deflection (mm)"_L1)), "0,04888"_L1);
    QCOMPARE(fields.value(names.indexOf("Flute on"_L1)), "no"_L1);

    const QStringList csv = QString::fromStdString(m_form->TableText(true)).split("\r\n"_L1);
    QVERIFY2(csv.value(1).startsWith("685.80,"_L1), qPrintable(csv.value(1)));
    QVERIFY2(csv.value(1).contains(",2.35,"_L1) && csv.value(1).contains(",0.04888,"_L1), qPrintable(csv.value(1)));

    QTableView *view = openResults();
    QVERIFY(view);
    const QStringList shown = headings(view);
    QCOMPARE(view->model()->index(0, shown.indexOf("Barrel Weight (kg)"_L1)).data().toString(), "2,35"_L1);
    QCOMPARE(view->model()->index(0, shown.indexOf("Deflection (mm)"_L1)).data().toString(), "0,04888"_L1);

    WPrintDialog::SetAnswerForTests([] { return false; });
    click("buttonPrint");
    WPrintDialog::SetAnswerForTests(nullptr);
    const QString page = QString::fromStdString(m_form->pageText.str());
    QVERIFY2(page.contains("2,35 kg"_L1) && page.contains("685,80"_L1) && page.contains("0,04888"_L1),
             qPrintable(page));
    QVERIFY2(!page.contains("685.80"_L1), qPrintable(page));

    // Open Table reads the results with either decimal point.
    QTemporaryDir files;
    QVERIFY(files.isValid());
    QString text = QString::fromStdString(m_form->TableText(true));
    QVERIFY(text.contains(",2.35,0.00,0.04888,"_L1));
    text.replace(",2.35,0.00,0.04888,"_L1, ",\"2,35\",0.00,\"0,04888\","_L1);
    QFile file(files.filePath("comma.csv"_L1));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    MessageReader messages;
    // The table has the row computed above: the file's rows go behind it.
    messages.onRead([](QMessageBox &box) {
        if (box.objectName() == "question"_L1)
            for (QAbstractButton *button : box.buttons())
                if (button->text() == "Append"_L1)
                    button->click();
    });
    QVERIFY(m_form->OpenTableFrom(WString(file.fileName().toStdString())));
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts().front().contains("Append them to the table's"_L1), qPrintable(messages.texts().front()));
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    const QStringList again = QString::fromStdString(m_form->TableText(true)).split("\r\n"_L1);
    QCOMPARE(again.value(2), csv.value(1));
}

// A kept row of the user's own material, which the settings no longer
// hold: the file is set aside with that reason, not as damaged.
void TestUnitsForm::keptRowOfAMaterialGoneSaysSo()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString kept = keepIn(data);
    startKeeping("material=Lead\n[materials]\n1\\name=Lead\n1\\density=0.41\n1\\modulus=2\n");
    QVERIFY(window()->windowTitle().endsWith("Lead"_L1));
    click("ComputeBarrelWeight");
    QTRY_COMPARE(fileText(kept).count("\r\n"), 2);
    m_form.reset();
    QVERIFY(QFile::remove(m_config.file()));

    MessageReader messages;
    restartKeeping();
    QTRY_COMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts()[0].contains("line 2 names the material \"Lead\", which is not among the materials"_L1),
             qPrintable(messages.texts()[0]));
}

QTEST_MAIN(TestUnitsForm)
#include "tst_units_form.moc"
