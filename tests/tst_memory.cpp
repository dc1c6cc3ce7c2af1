// Running out of memory on a click: the program's own allocations on the
// path of Compute Barrel Weight and Print Page fail on purpose (this test's
// operator new refuses every block from a given size on while armed), and
// the click must end in a refusal the user is told about, never in a crash.
#include "CalcForm.h"
#include "FormDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// 0: every allocation is served; otherwise the size from which none is.
std::atomic<std::size_t> refuseFrom{0};
std::atomic<int> refused{0};

void *allocate(std::size_t size)
{
    for (;;) {
        const std::size_t limit = refuseFrom.load();
        void *block = (limit != 0 && size >= limit) ? nullptr : std::malloc(size ? size : 1);
        if (block)
            return block;
        if (limit != 0 && size >= limit)
            ++refused;
        // What a real allocator does when it finds no memory.
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// Armed for the life of the object.
struct NoLargeBlocks {
    explicit NoLargeBlocks(std::size_t from) { refuseFrom = from; }
    ~NoLargeBlocks() { refuseFrom = 0; }
};

// Box texts as long as a box takes, so that a row is far larger than any one
// of them: the row's own block is then the first that is refused.
constexpr std::size_t longBoxChars = 32767;
constexpr std::size_t refusedSize = 64 * 1024;

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *block, const std::nothrow_t &) noexcept { std::free(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { std::free(block); }
void operator delete(void *block) noexcept { std::free(block); }
void operator delete[](void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
void operator delete[](void *block, std::size_t) noexcept { std::free(block); }

class TestMemory : public QObject, public FormFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusedRowIsToldOnce();
    void pageWithoutMemoryIsTold();
    void keptTableWithoutMemoryIsTold();
    void fullAddressSpace();
    // Run by fullAddressSpace in a process of its own.
    void childFillsAddressSpace();

private:
    CalcForm &drivenForm() const override { return *m_form; }
    CalcForm *m_form = nullptr;
};

void TestMemory::init()
{
    m_form = new CalcForm;
    QVERIFY(m_form->Create(nullptr));
    const std::string text(longBoxChars, '7');
    for (WTextBox *box : {m_form->textThreadDiameter, m_form->textFluteWidth, m_form->textFluteDepth})
        box->SetText(WString(text));
}

void TestMemory::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestMemory::refusedRowIsToldOnce()
{
    const QString full = "The results table is full: there is not enough memory for another row. "
                         "The new barrel weight is shown but was not added to the table.";
    auto *weightBox = m_form->GetWidget()->findChild<QLineEdit *>("BarrelWeightText");
    QVERIFY(weightBox);
    MessageReader messages;
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    QVERIFY(messages.texts().isEmpty());

    {
        const NoLargeBlocks armed(refusedSize);
        // A new weight, so the box shows whether it was written.
        m_form->textBoreSize->SetText("0.5");
        weightBox->clear();
        const int before = refused;
        click("ComputeBarrelWeight");
        QVERIFY(refused > before);
        QCOMPARE(m_form->BarrelList->GetCount(), 1);
        QCOMPARE(messages.texts(), QStringList{full});
        QVERIFY(!weightBox->text().isEmpty());
        QCOMPARE(weightBox->text(), QString::fromStdString(m_form->BarrelWeightText->GetText().str()));

        // Refused again, but not said again.
        click("ComputeBarrelWeight");
        click("FlutingOnCheckBox");
        QCOMPARE(m_form->BarrelList->GetCount(), 1);
        QCOMPARE(messages.texts().size(), 1);
    }

    // A row that fits is added in silence, and the next refusal is told.
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    QCOMPARE(messages.texts().size(), 1);
    {
        const NoLargeBlocks armed(refusedSize);
        click("ComputeBarrelWeight");
    }
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    QCOMPARE(messages.texts(), (QStringList{full, full}));

    // Clear Table makes room; the rows after it are the program's as before.
    click("clearTable");
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    QCOMPARE(messages.texts().size(), 2);
}

void TestMemory::pageWithoutMemoryIsTold()
{
    MessageReader messages;
    click("ComputeBarrelWeight");
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 2);
    const FormSnapshot before = FormSnapshot::of(*m_form);

    bool dialogShown = false;
    {
        const NoLargeBlocks armed(refusedSize);
        PrintDialogAnswer answer(
            [&](QDialog &dialog) {
                dialogShown = true;
                dialog.reject();
            },
            &messages);
        click("buttonPrint");
    }
    QVERIFY(!dialogShown);
    QCOMPARE(messages.texts(),
             QStringList{"There is not enough memory to build the page. Nothing was printed."});
    QVERIFY(FormSnapshot::of(*m_form) == before);
}

#ifndef _WIN32
namespace {

// The process's address space now, bytes.
std::size_t addressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

} // namespace
#endif

// The real program's allocator under a limit of its address space, as a user
// hits it: Compute until the table is full, on, Clear Table, Compute again.
// A process of its own, so the limit binds nothing else; left out under
// AddressSanitizer, whose shadow memory no such limit admits.
// A kept table there is not enough memory to read, at the start: told in
// one message, the table starts empty, and the file is not damage: it stays
// as it is, and this run keeps no table, so nothing writes over it.
void TestMemory::keptTableWithoutMemoryIsTold()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString kept = dir.filePath("table");
    constexpr qint64 size = qint64{64} << 20;
    QFile file(kept);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The table's header (the table is empty), and the file grown to 64 MB
    // behind it without taking the disk: its text is one block, far larger
    // than any the window takes to show.
    const std::string header = m_form->TableText(true);
    QCOMPARE(file.write(header.data(), static_cast<qint64>(header.size())), static_cast<qint64>(header.size()));
    QVERIFY(file.resize(size));
    file.close();
    MessageReader messages;
    {
        const NoLargeBlocks armed(std::size_t{32} << 20);
        const int before = refused;
        m_form->StartKeepingTable(WString(QDir::toNativeSeparators(kept).toStdString()));
        QVERIFY(showInFront(*m_form));
        QTRY_VERIFY(m_form->KeptTableRestored());
        QVERIFY(refused > before);
    }
    QCOMPARE(messages.texts(), QStringList{"The table of the last run could not be read from \"" + QDir::toNativeSeparators(kept)
                                           + "\": there was not enough memory to read it; the table starts empty. "
                                             "It was left where it is, and this run keeps no table."});
    QCOMPARE(m_form->BarrelList->GetCount(), 0);
    QVERIFY(!m_form->KeepsTable());
    click("ComputeBarrelWeight");
    QCOMPARE(m_form->BarrelList->GetCount(), 1);
    QCOMPARE(QFileInfo(kept).size(), size);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"table"});
}

void TestMemory::fullAddressSpace()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("an address-space limit and AddressSanitizer do not go together");
#elif defined(_WIN32)
    QSKIP("no address-space limit to set on Windows");
#endif
    QProcess child;
    child.setProcessEnvironment([] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BWC_MEMORY_CHILD", "1");
        return environment;
    }());
    child.start(QCoreApplication::applicationFilePath(), {"childFillsAddressSpace"});
    QVERIFY(child.waitForStarted());
    QVERIFY2(child.waitForFinished(240000), "the program hung with its memory full");
    const QByteArray said = child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, said.constData());
    QVERIFY2(said.contains("told 1 time; 1 row after Clear Table"), said.constData());
}

void TestMemory::childFillsAddressSpace()
{
    if (!qEnvironmentVariableIsSet("BWC_MEMORY_CHILD"))
        QSKIP("run by fullAddressSpace only");
    // The boxes whose change handlers write no other box, as long as a box
    // takes: each row holds seven of them.
    const WString text(std::string(longBoxChars, '7'));
    for (WTextBox *box : {m_form->textThreadLength, m_form->textCylDiameter, m_form->textMuzDiameter,
                          m_form->textThreadDiameter, m_form->textNumFlutes, m_form->textFluteWidth,
                          m_form->textFluteDepth})
        box->SetText(text);
    m_form->GetWidget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form->GetWidget()));
    click("FlutingOnCheckBox");
#ifndef _WIN32
    // Room for about 2,000 such rows.
    const rlim_t limit = addressSpace() + (rlim_t(600) << 20);
    const rlimit space{limit, limit};
    QVERIFY(::setrlimit(RLIMIT_AS, &space) == 0);
#endif

    MessageReader messages;
    int clicks = 0;
    while (messages.texts().isEmpty() && clicks < 20000) {
        click("ComputeBarrelWeight");
        if (++clicks % 50 == 0)
            QCoreApplication::processEvents(); // the window repaints as it would between clicks
    }
    QCOMPARE(messages.texts().size(), 1);
    const int full = m_form->BarrelList->GetCount();
    QVERIFY(full > 100);
    for (int i = 0; i < 50; ++i)
        click("ComputeBarrelWeight");
    QCoreApplication::processEvents();
    QCOMPARE(m_form->BarrelList->GetCount(), full);
    QCOMPARE(messages.texts().size(), 1);

    click("clearTable");
    click("ComputeBarrelWeight");
    // Drawn to the end, list and scroll bar included.
    m_form->GetWidget()->repaint();
    QCoreApplication::processEvents();
    std::printf("told %d time; %d row after Clear Table\n", static_cast<int>(messages.texts().size()),
                m_form->BarrelList->GetCount());
    std::fflush(stdout);
}

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
